<?php

test('the server script seeds a new folder, refuses a second start and stops cleanly', function () {
    $data = temporary_folder();
    $other = temporary_folder();
    $port = free_port();
    try {
        $started = server_script('start', '--port', (string) $port, '--data', $data);
        expect_same([0, "http://127.0.0.1:$port/api\n"], [$started['exit'], $started['output']], 'start prints the base URL');
        expect(is_file("$data/support.sqlite") && port_answers($port), 'seeded and answering');
        expect_same(1, server_script('start', '--port', (string) free_port(), '--data', $data)['exit'], 'a second start on the same folder');
        expect_same(1, server_script('start', '--port', (string) $port, '--data', $other)['exit'], 'a second start on the same port');
        expect_same(0, server_script('stop', '--data', $data)['exit'], 'stop');
        expect(!port_answers($port) && !is_file("$data/server.pid"), 'stopped and forgotten');
    } finally {
        server_script('stop', '--data', $data);
        remove_tree($data);
        remove_tree($other);
    }
});

test('the server script answers a usage error with status 2 and its usage', function () {
    foreach ([[], ['begin'], ['start', '--port'], ['start', '--port', 'x'], ['stop', '--verbose', '1']] as $args) {
        $result = server_script(...$args);
        expect_same([2, 'server run'], [$result['exit'], substr($result['output'], 0, 10)], 'server ' . implode(' ', $args));
    }
});
