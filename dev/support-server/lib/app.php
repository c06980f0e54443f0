<?php
// Entry of every endpoint: endpoint('GET', fn () => [...payload]).

require_once __DIR__ . '/reply.php';
require_once __DIR__ . '/request.php';
require_once __DIR__ . '/db.php';
require_once __DIR__ . '/auth.php';
require_once __DIR__ . '/guides.php';
require_once __DIR__ . '/live.php';

function endpoint(string $method, callable $handler): void
{
    try {
        require_method($method);
        send_json(200, ['ok' => true] + $handler());
    } catch (ApiError $error) {
        send_error($error);
    } catch (Throwable $failure) {
        error_log((string) $failure);
        send_error(new ApiError(500, 'server_error', 'Chyba serveru. Zkus to prosím znovu.'));
    }
}
