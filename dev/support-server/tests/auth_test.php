<?php

test('a device keeps its id across registrations and gets a fresh token each time', function () {
    $fingerprint = str_repeat('ab', 32);
    $register = fn (string $label) => accepted(api('POST', '/auth/device.php',
        ['app_version' => '0.1.0', 'fingerprint_hash' => $fingerprint, 'label' => $label]), 'registration');
    $first = $register('PC-1');
    $second = $register('PC-2');
    expect_same('int', get_debug_type($first['device_id']), 'device_id');
    expect_same($first['device_id'], $second['device_id'], 'same fingerprint, same device');
    expect($first['token'] !== $second['token'], 'a new token per registration');
    expect($first['expires_at'] > time() + 60, 'the token is fresh for the client');
    expect($register('PC-3')['device_id'] !== accepted(api('POST', '/auth/device.php',
        ['app_version' => '0.1.0', 'fingerprint_hash' => 'other', 'label' => 'X']), 'other')['device_id'], 'another fingerprint, another device');

    $device = array_values(array_filter(admin('devices'), fn ($d) => $d['fingerprint_hash'] === $fingerprint))[0];
    expect_same(['PC-3', '0.1.0', 3], [$device['label'], $device['app_version'], $device['registrations']], 'the latest label and version, and the count of registrations');
    expect_refusal(400, 'invalid_input', api('POST', '/auth/device.php', ['app_version' => '0.1.0', 'label' => 'X']), 'no fingerprint');
});

test('sign-up, profile, sign-in and sign-out', function () {
    $device = device_token();
    $username = 'petr-' . bin2hex(random_bytes(3));
    $signedUp = accepted(api('POST', '/auth/register.php',
        ['display_name' => 'Petr Novák', 'password' => 'dlouhe-heslo', 'username' => $username], $device), 'sign-up');
    expect_same(['id', 'display_name', 'username', 'role'], array_keys($signedUp['user']), 'user members');
    expect_same(['Petr Novák', $username, 'user'], [$signedUp['user']['display_name'], $signedUp['user']['username'], $signedUp['user']['role']], 'user');
    expect($signedUp['expires_at'] > time() + 60, 'a fresh user token');
    expect_same($signedUp['user'], accepted(api('GET', '/auth/me.php', null, $signedUp['token']), 'me')['user'], 'me answers the user');
    expect_same(null, accepted(api('GET', '/auth/me.php', null, $device), 'me as device')['user'], 'a device session has no user');

    $refusals = [
        'taken name, other case' => [['display_name' => '', 'password' => 'dlouhe-heslo', 'username' => strtoupper($username)], 409, 'username_taken'],
        'short password' => [['display_name' => '', 'password' => '12345', 'username' => 'nekdo-jiny'], 400, 'weak_password'],
        'blank name' => [['display_name' => '', 'password' => 'dlouhe-heslo', 'username' => '  '], 400, 'invalid_username'],
    ];
    foreach ($refusals as $what => [$body, $status, $code]) {
        expect_refusal($status, $code, api('POST', '/auth/register.php', $body, $device), $what);
    }
    $wrongPassword = api('POST', '/auth/login.php', ['password' => 'spatne-heslo', 'username' => $username], $device);
    $unknownUser = api('POST', '/auth/login.php', ['password' => 'dlouhe-heslo', 'username' => 'nikdo-takovy'], $device);
    expect_refusal(401, 'invalid_credentials', $wrongPassword, 'wrong password');
    expect_same($wrongPassword['body'], $unknownUser['body'], 'an unknown name is refused like a wrong password');

    $signedIn = accepted(api('POST', '/auth/login.php', ['password' => 'dlouhe-heslo', 'username' => $username], $device), 'sign-in');
    expect_same($signedUp['user'], $signedIn['user'], 'sign-in answers the same user');
    accepted(api('POST', '/auth/logout.php', [], $signedIn['token']), 'sign-out');
    expect_refusal(401, 'invalid_token', api('GET', '/auth/me.php', null, $signedIn['token']), 'signed-out token');
    accepted(api('GET', '/auth/me.php', null, $signedUp['token']), 'other sessions of the user stay');
});

test('passwords are stored only as hashes', function () {
    $password = 'moje-tajne-heslo';
    $created = admin_process(['user-add', 'ota', 'Ota'], "$password\n");
    expect_same(0, $created['exit'], 'user-add: ' . $created['stderr']);
    $stored = (new PDO('sqlite:' . Harness::$data . '/support.sqlite'))
        ->query("SELECT password_hash FROM users WHERE username = 'ota'")->fetchColumn();
    expect(!str_contains($stored, $password) && password_verify($password, $stored), 'a verifiable hash');
    expect(!str_contains(json_encode(admin('users')), $stored), 'the admin tool does not show hashes');
    accepted(api('POST', '/auth/login.php', ['password' => $password, 'username' => 'ota'], device_token()), 'sign-in with it');
});
