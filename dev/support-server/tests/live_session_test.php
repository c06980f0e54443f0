<?php

function open_session(string $token): int
{
    return accepted(api('POST', '/codes/redeem.php', ['code' => 'ZIVA02'], $token), 'live code')['session_id'];
}

function poll(string $token, int $sessionId, int $since): array
{
    return accepted(api('GET', "/sessions/poll.php?session_id=$sessionId&since_message_id=$since", null, $token), "poll since $since");
}

/** @return list<array{0: string, 1: string}> kind and sender of each message */
function kinds_and_senders(array $messages): array
{
    return array_map(fn ($m) => [$m['kind'], $m['sender_role']], $messages);
}

test('a live session from the code to its end, with the admin tool on the other side', function () {
    $token = device_token();
    $id = open_session($token);
    $start = poll($token, $id, 0);
    expect_same(['waiting', 'int'], [$start['session']['status'], get_debug_type($start['session']['id'])], 'waiting at first');
    expect_same([['system_event', 'system']], kinds_and_senders($start['messages']), 'a system event opens the chat');
    $last = end($start['messages'])['id'];

    admin('join', (string) $id, '--name', 'Jana');
    admin('say', (string) $id, 'Dobrý den, s čím potřebujete pomoct?');
    accepted(api('POST', '/sessions/messages.php', ['body' => '  Nejde mi zvuk.  ', 'session_id' => $id], $token), 'user message');
    admin('push', (string) $id, 'nejde-zvuk');

    $chat = poll($token, $id, $last);
    expect_same('active', $chat['session']['status'], 'active once joined');
    expect_same([['system_event', 'system'], ['text', 'admin'], ['text', 'user'], ['guide_push', 'admin']],
        kinds_and_senders($chat['messages']), 'only the messages after the last one held, in order');
    expect_same('Nejde mi zvuk.', $chat['messages'][2]['body'], 'the user message is kept trimmed');
    expect_same(['slug' => 'nejde-zvuk', 'title' => 'Nejde zvuk'], $chat['messages'][3]['payload'], 'the guide push names the guide');
    $ids = array_column(poll($token, $id, 0)['messages'], 'id');
    $ordered = array_values(array_unique($ids));
    sort($ordered);
    expect_same($ordered, $ids, 'ids are distinct and increase');
    expect_same([], poll($token, $id, end($ids))['messages'], 'nothing new after the last id');

    $ended = accepted(api('POST', '/sessions/end.php', ['session_id' => $id], $token), 'end');
    expect_same('ended', $ended['session']['status'], 'ended');
    expect_same([['system_event', 'system']], kinds_and_senders(poll($token, $id, end($ids))['messages']), 'the end is a system event');
    accepted(api('POST', '/sessions/end.php', ['session_id' => $id], $token), 'ending again is harmless');
    expect_refusal(409, 'session_ended', api('POST', '/sessions/messages.php', ['body' => 'Haló?', 'session_id' => $id], $token), 'writing after the end');
    expect_same(1, admin_process(['say', (string) $id, 'Ještě něco?'])['exit'], 'the admin cannot write after the end');
});

test('the admin ends a session and cannot write before joining', function () {
    $token = device_token();
    $id = open_session($token);
    expect_same(1, admin_process(['say', (string) $id, 'Ahoj'])['exit'], 'say before join');
    expect_same(1, admin_process(['push', (string) $id, 'nejde-zvuk'])['exit'], 'push before join');
    expect_same(1, admin_process(['join', '999999'])['exit'], 'join of an unknown session');
    admin('join', (string) $id);
    expect_same(1, admin_process(['push', (string) $id, 'neexistuje'])['exit'], 'push of an unknown guide');
    expect_same('ended', admin('end', (string) $id)['status'], 'admin end');
    expect_same('ended', poll($token, $id, 0)['session']['status'], 'the user sees the end');
});

test('a live session is visible only to the device or user that opened it', function () {
    $owner = device_token();
    $id = open_session($owner);
    $stranger = device_token();
    $cases = [
        'poll' => api('GET', "/sessions/poll.php?session_id=$id&since_message_id=0", null, $stranger),
        'send' => api('POST', '/sessions/messages.php', ['body' => 'Ahoj', 'session_id' => $id], $stranger),
        'end' => api('POST', '/sessions/end.php', ['session_id' => $id], $stranger),
        'progress' => api('POST', '/guides/progress.php', ['completed' => false, 'guide_slug' => 'nejde-zvuk', 'session_id' => $id, 'source' => 'session'], $stranger),
        'diagnostics' => api('POST', '/diagnostics/report.php', ['session_id' => $id], $stranger),
        'unknown session' => api('GET', '/sessions/poll.php?session_id=999999&since_message_id=0', null, $owner),
    ];
    foreach ($cases as $what => $reply) {
        expect_refusal(404, 'session_not_found', $reply, $what);
    }
    expect_same('waiting', poll($owner, $id, 0)['session']['status'], 'untouched by the stranger');
});
