<?php
// Every endpoint the client calls, with the members of its reply that the client reads.

/** method, path, body (null: none), and the reply members the client reads with their JSON types */
function endpoint_table(int $sessionId): array
{
    return [
        ['GET', '/auth/me.php', null, ['user' => 'null']],
        ['POST', '/auth/register.php', ['display_name' => 'Eva', 'password' => 'heslo123', 'username' => 'eva-' . bin2hex(random_bytes(3))],
            ['token' => 'string', 'expires_at' => 'int', 'user' => 'array']],
        ['POST', '/auth/login.php', ['password' => 'x', 'username' => 'x'], null],
        ['GET', '/guides/list.php?', null, ['guides' => 'array']],
        ['GET', '/guides/detail.php?slug=wifi-nejde', null, ['guide' => 'array']],
        ['GET', '/guides/categories.php', null, ['categories' => 'array']],
        ['GET', '/guides/tags.php', null, ['tags' => 'array']],
        ['POST', '/guides/progress.php', ['completed' => false, 'guide_slug' => 'wifi-nejde', 'last_step_id' => null, 'session_id' => null, 'source' => 'catalog'], []],
        ['GET', "/sessions/poll.php?session_id=$sessionId&since_message_id=0", null, ['session' => 'array', 'messages' => 'array']],
        ['POST', '/sessions/messages.php', ['body' => 'Dobrý den', 'session_id' => $sessionId], []],
        ['POST', '/sessions/end.php', ['session_id' => $sessionId], []],
        ['GET', '/history/list.php', null, ['history' => 'array']],
        ['GET', '/broadcasts/list.php', null, ['broadcasts' => 'array']],
        ['POST', '/broadcasts/ack.php', ['broadcast_id' => 1], []],
        ['POST', '/codes/redeem.php', ['code' => 'WIFI01'], ['type' => 'string', 'guide' => 'array']],
        ['POST', '/diagnostics/report.php', ['cpu' => null, 'disk_free_gb' => null, 'note' => null, 'os_version' => null, 'ram_mb' => null, 'session_id' => null], []],
    ];
}

test('every endpoint that needs a session refuses a request without a token', function () {
    foreach (endpoint_table(1) as [$method, $path, $body]) {
        expect_refusal(401, 'unauthorized', api($method, $path, $body), "$method $path");
    }
});

test('every endpoint answers the envelope with the members the client reads', function () {
    $token = device_token();
    $sessionId = accepted(api('POST', '/codes/redeem.php', ['code' => 'ZIVA01'], $token), 'live code')['session_id'];
    foreach (endpoint_table($sessionId) as [$method, $path, $body, $members]) {
        $reply = api($method, $path, $body, $token);
        if ($members === null) {
            expect_refusal(401, 'invalid_credentials', $reply, "$method $path");
            continue;
        }
        $reply = accepted($reply, "$method $path");
        foreach ($members as $member => $type) {
            expect_same($type, get_debug_type($reply[$member] ?? null), "$method $path: type of \"$member\"");
        }
    }
});

test('a wrong, a signed-out and an expired token are refused', function () {
    expect_refusal(401, 'invalid_token', api('GET', '/guides/categories.php', null, 'not-a-token'), 'wrong token');
    expect_refusal(401, 'unauthorized', http('GET', Harness::$base . '/guides/categories.php', null, ['Authorization: Basic eDp5']), 'other scheme');

    $signedOut = device_token();
    accepted(api('POST', '/auth/logout.php', [], $signedOut), 'logout');
    expect_refusal(401, 'invalid_token', api('GET', '/guides/categories.php', null, $signedOut), 'signed-out token');

    $expiring = device_token();
    admin('expire-tokens');
    expect_refusal(401, 'token_expired', api('GET', '/guides/categories.php', null, $expiring), 'expired token');
    accepted(api('GET', '/guides/categories.php', null, device_token()), 'a new token after the expiry');
});

test('malformed requests are refused with the envelope', function () {
    $token = device_token();
    $auth = ["Authorization: Bearer $token", 'Content-Type: application/json'];
    $cases = [
        'body not JSON' => [http('POST', Harness::$base . '/codes/redeem.php', 'code=X', $auth), 400, 'bad_request'],
        'body a JSON list' => [http('POST', Harness::$base . '/codes/redeem.php', '["X"]', $auth), 400, 'bad_request'],
        'member missing' => [api('POST', '/codes/redeem.php', [], $token), 400, 'invalid_input'],
        'integer sent as text' => [api('POST', '/sessions/end.php', ['session_id' => '1'], $token), 400, 'invalid_input'],
        'boolean sent as number' => [api('POST', '/guides/progress.php', ['completed' => 1, 'guide_slug' => 'wifi-nejde', 'source' => 'catalog'], $token), 400, 'invalid_input'],
        'query integer not a number' => [api('GET', '/sessions/poll.php?session_id=1&since_message_id=x', null, $token), 400, 'invalid_input'],
        'wrong method' => [api('GET', '/codes/redeem.php', null, $token), 405, 'method_not_allowed'],
        'unknown endpoint' => [api('GET', '/codes/list.php', null, $token), 404, 'not_found'],
        'outside the API' => [http('GET', str_replace('/api', '/', Harness::$base)), 404, 'not_found'],
    ];
    foreach ($cases as $what => [$reply, $status, $code]) {
        expect_refusal($status, $code, $reply, $what);
    }
});
