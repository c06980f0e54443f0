<?php
// Tests of the local support server. Starts it on a free port with a fresh data
// folder, runs every test, stops it, and closes with "N passed, N failed, 0 skipped", the
// tally scripts/test reads.

require __DIR__ . '/harness.php';
foreach (glob(__DIR__ . '/*_test.php') as $file) {
    require $file;
}

Harness::$data = temporary_folder();
$port = free_port();
$started = server_script('start', '--port', (string) $port, '--data', Harness::$data);
if ($started['exit'] !== 0) {
    fwrite(STDERR, $started['output']);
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

server_script('stop', '--data', Harness::$data);
if ($failed > 0) {
    echo "server log kept in " . Harness::$data . "/server.log\n";
} else {
    remove_tree(Harness::$data);
}
$tally = "$passed passed, $failed failed, 0 skipped\n";
echo $tally;
if (getenv('BV_TEST_TALLY')) {
    file_put_contents(getenv('BV_TEST_TALLY'), $tally, FILE_APPEND);
}
exit($failed > 0 ? 1 : 0);
