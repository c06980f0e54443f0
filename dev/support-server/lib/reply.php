<?php
// The reply envelope: one JSON object, {"ok": true, ...payload} or
// {"ok": false, "error": code, "message": Czech text}.

final class ApiError extends Exception
{
    public function __construct(
        public readonly int $status,
        public readonly string $errorCode,
        string $message,
    ) {
        parent::__construct($message);
    }
}

function encode_json(mixed $value, int $flags = 0): string
{
    return json_encode($value, $flags | JSON_UNESCAPED_UNICODE | JSON_UNESCAPED_SLASHES | JSON_THROW_ON_ERROR);
}

function send_json(int $status, array $body): void
{
    http_response_code($status);
    header('Content-Type: application/json; charset=utf-8');
    header('Cache-Control: no-store');
    echo encode_json($body);
}

function send_error(ApiError $error): void
{
    send_json($error->status, ['ok' => false, 'error' => $error->errorCode, 'message' => $error->getMessage()]);
}
