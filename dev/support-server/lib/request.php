<?php
// Reading what the client sent. Every value is checked for its JSON type here,
// so endpoints work with plain, typed PHP values.

function require_method(string $method): void
{
    if ($_SERVER['REQUEST_METHOD'] !== $method) {
        throw new ApiError(405, 'method_not_allowed', "Tento adresář přijímá jen metodu $method.");
    }
}

/** The POST body, which must be one JSON object. */
function json_body(): array
{
    $decoded = json_decode(file_get_contents('php://input'));
    if (!$decoded instanceof stdClass) {
        throw new ApiError(400, 'bad_request', 'Tělo požadavku musí být JSON objekt.');
    }
    return get_object_vars($decoded);
}

/**
 * One member of the body, of the given type ('string', 'int', 'bool');
 * an optional member may be absent or null.
 */
function field(array $body, string $name, string $type, bool $optional = false): mixed
{
    $value = $body[$name] ?? null;
    if ($value === null && $optional) {
        return null;
    }
    if (get_debug_type($value) !== $type) {
        throw invalid_input($name);
    }
    return $value;
}

function query_int(string $name): int
{
    $value = filter_var($_GET[$name] ?? null, FILTER_VALIDATE_INT);
    if ($value === false) {
        throw invalid_input($name);
    }
    return $value;
}

/** A query filter: absent and empty both mean no filter. */
function query_filter(string $name): ?string
{
    $value = $_GET[$name] ?? '';
    return is_string($value) && $value !== '' ? $value : null;
}

function invalid_input(string $name): ApiError
{
    return new ApiError(400, 'invalid_input', "Chybí nebo je neplatná položka „{$name}“.");
}
