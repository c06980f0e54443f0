<?php
require __DIR__ . '/../../../lib/app.php';

endpoint('POST', function (): array {
    $viewer = require_viewer();
    $body = json_body();
    $username = field($body, 'username', 'string');
    $password = field($body, 'password', 'string');
    $user = fetch_row('SELECT * FROM users WHERE username = ?', [trim($username)]);
    // One answer for an unknown name and a wrong password, so names cannot be probed.
    if ($user === null || !password_verify($password, $user['password_hash'])) {
        throw new ApiError(401, 'invalid_credentials', 'Nesprávné uživatelské jméno nebo heslo.');
    }
    return user_session_reply($viewer, $user);
});
