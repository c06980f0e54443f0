<?php
// Tests of the local support server. Starts it on a free port with a fresh data
// folder, runs every test, stops it, and closes with "N passed, N failed".

require __DIR__ . '/harness.php';
foreach (glob(__DIR__ . '/*_test.php') as $file) {
    require $file;
}

function free_port(): int
{
    $socket = stream_socket_server('tcp://127.0.0.1:0');
    $port = (int) substr(strrchr(stream_socket_get_name($socket, false), ':'), 1);
    fclose($socket);
    return $port;
}

function remove_tree(string $dir): void
{
    foreach (new RecursiveIteratorIterator(new RecursiveDirectoryIterator($dir, FilesystemIterator::SKIP_DOTS), RecursiveIteratorIterator::CHILD_FIRST) as $entry) {
        $entry->isDir() ? rmdir($entry->getPathname()) : unlink($entry->getPathname());
    }
    rmdir($dir);
}

$server = __DIR__ . '/../server';
Harness::$data = sys_get_temp_dir() . '/support-server-test-' . bin2hex(random_bytes(4));
$port = free_port();
exec(implode(' ', array_map('escapeshellarg', [$server, 'start', '--port', (string) $port, '--data', Harness::$data])) . ' 2>&1', $output, $status);
if ($status !== 0) {
    fwrite(STDERR, implode("\n", $output) . "\n");
    exit(1);
}
Harness::$base = "http://127.0.0.1:$port/api";

$only = $argv[1] ?? '';
$passed = $failed = 0;
foreach (Harness::$tests as $name => $body) {
    if ($only !== '' && !str_contains($name, $only)) {
        continue;
    }
    try {
        $body();
        $passed++;
        echo "ok   $name\n";
    } catch (Throwable $failure) {
        $failed++;
        echo "FAIL $name\n     {$failure->getMessage()}\n";
    }
}

exec(implode(' ', array_map('escapeshellarg', [$server, 'stop', '--data', Harness::$data])));
if ($failed > 0) {
    echo "server log kept in " . Harness::$data . "/server.log\n";
} else {
    remove_tree(Harness::$data);
}
echo "$passed passed, $failed failed\n";
exit($failed > 0 ? 1 : 0);
