<?php
// A small test harness: tests run against a real server on a free loopback port
// with a fresh data folder, and the admin tool on the same folder.

final class Failure extends Exception
{
}

final class Harness
{
    /** @var array<string, callable> */
    public static array $tests = [];
    public static string $base;
    public static string $data;
}

function test(string $name, callable $body): void
{
    Harness::$tests[$name] = $body;
}

function expect(bool $condition, string $what): void
{
    if (!$condition) {
        throw new Failure($what);
    }
}

function expect_same(mixed $expected, mixed $actual, string $what): void
{
    if ($expected !== $actual) {
        throw new Failure("$what: expected " . json_encode($expected, JSON_UNESCAPED_UNICODE) . ', got ' . json_encode($actual, JSON_UNESCAPED_UNICODE));
    }
}

/** A refusal: the given status and error code, with a non-empty message and nothing else. */
function expect_refusal(int $status, string $code, array $reply, string $what): void
{
    expect_same([$status, false, $code], [$reply['status'], $reply['body']['ok'] ?? null, $reply['body']['error'] ?? null], $what);
    expect_same(['ok', 'error', 'message'], array_keys($reply['body']), "$what: envelope members");
    expect(is_string($reply['body']['message']) && $reply['body']['message'] !== '', "$what: a message");
}

/** @return array{status: int, body: mixed, headers: array<string>} */
function http(string $method, string $url, ?string $content = null, array $headers = []): array
{
    $context = stream_context_create(['http' => [
        'method' => $method,
        'header' => implode("\r\n", $headers),
        'content' => $content ?? '',
        'ignore_errors' => true,
        'timeout' => 10,
    ]]);
    $raw = @file_get_contents($url, false, $context);
    if ($raw === false) {
        throw new Failure("$method $url: no reply");
    }
    $responseHeaders = $http_response_header;
    preg_match('#^HTTP/\S+ (\d+)#', $responseHeaders[0], $match);
    return ['status' => (int) $match[1], 'body' => json_decode($raw, true) ?? $raw, 'headers' => $responseHeaders];
}

/** One API call as the client makes it: a JSON body for POST, the token as a bearer. */
function api(string $method, string $path, ?array $body = null, ?string $token = null): array
{
    $headers = ['Accept: application/json', 'X-Client-Kind: desktop', 'X-Client-Version: 0.1.0'];
    if ($token !== null) {
        $headers[] = "Authorization: Bearer $token";
    }
    if ($method === 'POST') {
        $headers[] = 'Content-Type: application/json';
    }
    $content = $body === null ? null : json_encode((object) $body, JSON_UNESCAPED_UNICODE);
    return http($method, Harness::$base . $path, $content, $headers);
}

function accepted(array $reply, string $what): array
{
    expect($reply['status'] === 200 && ($reply['body']['ok'] ?? null) === true, "$what: accepted, got " . json_encode($reply['body'], JSON_UNESCAPED_UNICODE));
    return $reply['body'];
}

/** A new device session; each call with a new fingerprint is another computer. */
function device_token(?string $fingerprint = null): string
{
    $fingerprint ??= bin2hex(random_bytes(32));
    $reply = api('POST', '/auth/device.php', ['app_version' => '0.1.0', 'fingerprint_hash' => $fingerprint, 'label' => 'TEST-PC']);
    return accepted($reply, 'device registration')['token'];
}

/** Runs the admin tool; its JSON output, or a Failure with its error text. */
function admin(string ...$args): mixed
{
    $result = admin_process($args);
    if ($result['exit'] !== 0) {
        throw new Failure('admin ' . implode(' ', $args) . ': ' . $result['stderr']);
    }
    return json_decode($result['stdout'], true, flags: JSON_THROW_ON_ERROR);
}

/** @return array{exit: int, stdout: string, stderr: string} */
function admin_process(array $args, string $stdin = ''): array
{
    $process = proc_open(
        [PHP_BINARY, __DIR__ . '/../admin', '--data', Harness::$data, ...$args],
        [['pipe', 'r'], ['pipe', 'w'], ['pipe', 'w']],
        $pipes,
    );
    fwrite($pipes[0], $stdin);
    fclose($pipes[0]);
    $stdout = stream_get_contents($pipes[1]);
    $stderr = stream_get_contents($pipes[2]);
    return ['exit' => proc_close($process), 'stdout' => $stdout, 'stderr' => $stderr];
}

function free_port(): int
{
    $socket = stream_socket_server('tcp://127.0.0.1:0');
    $port = (int) substr(strrchr(stream_socket_get_name($socket, false), ':'), 1);
    fclose($socket);
    return $port;
}

function port_answers(int $port): bool
{
    $socket = @fsockopen('127.0.0.1', $port, $code, $text, 0.5);
    return $socket !== false && fclose($socket);
}

function temporary_folder(): string
{
    return sys_get_temp_dir() . '/support-server-test-' . bin2hex(random_bytes(4));
}

function remove_tree(string $dir): void
{
    $entries = new RecursiveIteratorIterator(new RecursiveDirectoryIterator($dir, FilesystemIterator::SKIP_DOTS), RecursiveIteratorIterator::CHILD_FIRST);
    foreach ($entries as $entry) {
        $entry->isDir() ? rmdir($entry->getPathname()) : unlink($entry->getPathname());
    }
    rmdir($dir);
}

/** Runs the server script; its exit status and its output, both streams together. */
function server_script(string ...$args): array
{
    exec(implode(' ', array_map('escapeshellarg', [__DIR__ . '/../server', ...$args])) . ' 2>&1', $output, $status);
    return ['exit' => $status, 'output' => implode("\n", $output) . "\n"];
}
