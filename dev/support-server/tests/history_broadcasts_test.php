<?php

test('progress reports reach the server and the history', function () {
    $token = device_token();
    $sessionId = accepted(api('POST', '/codes/redeem.php', ['code' => 'ZIVA02'], $token), 'live code')['session_id'];
    $report = fn (?string $step, bool $completed) => accepted(api('POST', '/guides/progress.php', [
        'completed' => $completed, 'guide_slug' => 'nejde-zvuk', 'last_step_id' => $step, 'session_id' => $sessionId, 'source' => 'session',
    ], $token), "report $step");
    $report('hlasitost', false);
    $report('co-pouzivas', false);
    $report('vystup', true);
    accepted(api('POST', '/guides/progress.php', ['completed' => false, 'guide_slug' => 'silne-heslo', 'last_step_id' => null, 'session_id' => null, 'source' => 'catalog'], $token), 'catalog report');

    $received = array_values(array_filter(admin('progress', '--guide', 'nejde-zvuk'), fn ($r) => $r['session_id'] === $sessionId));
    expect_same([['hlasitost', false], ['co-pouzivas', false], ['vystup', true]],
        array_map(fn ($r) => [$r['last_step_id'], $r['completed']], $received), 'every report is kept in order');

    $history = accepted(api('GET', '/history/list.php', null, $token), 'history')['history'];
    expect_same(['silne-heslo', 'nejde-zvuk'], array_column($history, 'guide_slug'), 'one entry per guide, latest first');
    [$open, $done] = $history;
    expect_same(['Silné heslo', 'catalog', null], [$open['guide_title'], $open['source'], $open['completed_at']], 'a guide in progress');
    expect_same(['Nejde zvuk', 'session', 'int', 'int'], [$done['guide_title'], $done['source'], get_debug_type($done['updated_at']), get_debug_type($done['completed_at'])], 'a completed guide');

    $report('hlasitost', false);
    $again = array_column(accepted(api('GET', '/history/list.php', null, $token), 'history')['history'], 'completed_at', 'guide_slug');
    expect_same($done['completed_at'], $again['nejde-zvuk'], 'a completed guide stays completed when opened again');
    expect_same([], accepted(api('GET', '/history/list.php', null, device_token()), 'other history')['history'], 'another device has its own history');
    expect_refusal(404, 'guide_not_found', api('POST', '/guides/progress.php', ['completed' => false, 'guide_slug' => 'neexistuje', 'source' => 'catalog'], $token), 'unknown guide');
});

test('the history of a signed-in user follows the user to another device', function () {
    $signUp = fn (string $device, string $name) => accepted(api('POST', '/auth/register.php', ['display_name' => '', 'password' => 'heslo-123', 'username' => $name], $device), 'sign-up')['token'];
    $name = 'hana-' . bin2hex(random_bytes(3));
    $first = $signUp(device_token(), $name);
    accepted(api('POST', '/guides/progress.php', ['completed' => true, 'guide_slug' => 'druhy-monitor', 'source' => 'code'], $first), 'report');
    $second = accepted(api('POST', '/auth/login.php', ['password' => 'heslo-123', 'username' => $name], device_token()), 'sign-in elsewhere')['token'];
    expect_same(['druhy-monitor'], array_column(accepted(api('GET', '/history/list.php', null, $second), 'history')['history'], 'guide_slug'), 'the same history');
});

test('broadcasts carry a read mark per device', function () {
    $reader = device_token();
    $other = device_token();
    $list = fn (string $token) => accepted(api('GET', '/broadcasts/list.php', null, $token), 'broadcasts')['broadcasts'];
    $before = $list($reader);
    expect(count($before) >= 2, 'active broadcasts are listed');
    expect(!in_array('Staré oznámení', array_column($before, 'title'), true), 'an inactive broadcast is not');
    expect_same([false], array_values(array_unique(array_column($before, 'read'))), 'all unread at first');
    foreach (['id' => 'int', 'title' => 'string', 'body' => 'string', 'read' => 'bool'] as $member => $type) {
        expect_same($type, get_debug_type($before[0][$member] ?? null), "type of \"$member\"");
    }

    $first = $before[0]['id'];
    accepted(api('POST', '/broadcasts/ack.php', ['broadcast_id' => $first], $reader), 'ack');
    accepted(api('POST', '/broadcasts/ack.php', ['broadcast_id' => $first], $reader), 'ack twice');
    expect_same(true, array_column($list($reader), 'read', 'id')[$first], 'read after the ack');
    expect_same(false, array_column($list($other), 'read', 'id')[$first], 'still unread on another device');
    expect_refusal(404, 'broadcast_not_found', api('POST', '/broadcasts/ack.php', ['broadcast_id' => 999999], $reader), 'unknown broadcast');

    $published = admin('broadcast', 'Nová zpráva', 'Text nové zprávy.');
    expect_same($published['id'], $list($other)[0]['id'], 'a published broadcast comes first');
});

test('diagnostics reports are stored with their live session', function () {
    $token = device_token();
    $sessionId = accepted(api('POST', '/codes/redeem.php', ['code' => 'ZIVA02'], $token), 'live code')['session_id'];
    $report = ['cpu' => 'Testovací CPU', 'disk_free_gb' => 0, 'note' => null, 'os_version' => 'Windows 11 Pro', 'ram_mb' => 16384, 'session_id' => $sessionId];
    accepted(api('POST', '/diagnostics/report.php', $report, $token), 'report with a session');
    accepted(api('POST', '/diagnostics/report.php', array_fill_keys(array_keys($report), null), $token), 'report of nulls');
    $stored = array_slice(admin('diagnostics'), -2);
    expect_same(array_values($report), array_map(fn ($member) => $stored[0][$member], array_keys($report)), 'stored as sent');
    expect_same(null, $stored[1]['session_id'], 'a report without a session');
    $events = array_column(poll($token, $sessionId, 0)['messages'], 'kind');
    expect_same(['system_event', 'system_event'], $events, 'the chat shows that the report arrived');
});
