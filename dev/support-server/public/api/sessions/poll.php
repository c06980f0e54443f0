<?php
require __DIR__ . '/../../../lib/app.php';

endpoint('GET', function (): array {
    $viewer = require_viewer();
    $sessionId = query_int('session_id');
    $sinceId = query_int('since_message_id');
    $session = viewer_live_session($viewer, $sessionId);
    return ['session' => live_session_view($session), 'messages' => messages_after($sessionId, $sinceId)];
});
