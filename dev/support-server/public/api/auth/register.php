<?php
require __DIR__ . '/../../../lib/app.php';

const MIN_PASSWORD_LENGTH = 6;

endpoint('POST', function (): array {
    $viewer = require_viewer();
    $body = json_body();
    $username = trim(field($body, 'username', 'string'));
    $password = field($body, 'password', 'string');
    $displayName = trim(field($body, 'display_name', 'string'));
    if ($username === '') {
        throw new ApiError(400, 'invalid_username', 'Zadej uživatelské jméno.');
    }
    if (iconv_strlen($password, 'UTF-8') < MIN_PASSWORD_LENGTH) {
        throw new ApiError(400, 'weak_password', 'Heslo musí mít aspoň ' . MIN_PASSWORD_LENGTH . ' znaků.');
    }
    if (fetch_row('SELECT id FROM users WHERE username = ?', [$username]) !== null) {
        throw new ApiError(409, 'username_taken', 'Toto uživatelské jméno už někdo používá.');
    }
    $id = insert_row(
        'INSERT INTO users (username, display_name, password_hash, created_at) VALUES (?, ?, ?, ?)',
        [$username, $displayName !== '' ? $displayName : $username, password_hash($password, PASSWORD_DEFAULT), time()],
    );
    return user_session_reply($viewer, find_user($id));
});
