<?php
require __DIR__ . '/../../../lib/app.php';

endpoint('POST', function (): array {
    $viewer = require_viewer();
    $body = json_body();
    $session = viewer_live_session($viewer, field($body, 'session_id', 'int'));
    $text = trim(field($body, 'body', 'string'));
    if ($text === '') {
        throw new ApiError(400, 'empty_message', 'Zpráva je prázdná.');
    }
    if ($session['status'] === 'ended') {
        throw new ApiError(409, 'session_ended', 'Tato session už byla ukončena.');
    }
    return ['message' => add_message($session['id'], 'text', 'user', $text)];
});
