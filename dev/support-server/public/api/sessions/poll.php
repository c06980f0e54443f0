<?php
require __DIR__ . '/../../../lib/app.php';

endpoint('GET', function (): array {
    $session = viewer_live_session(require_viewer(), query_int('session_id'));
    return [
        'session' => live_session_view($session),
        'messages' => messages_after($session['id'], query_int('since_message_id')),
    ];
});
