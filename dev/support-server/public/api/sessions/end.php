<?php
require __DIR__ . '/../../../lib/app.php';

endpoint('POST', function (): array {
    $session = viewer_live_session(require_viewer(), field(json_body(), 'session_id', 'int'));
    end_live_session($session['id'], 'uživatel');
    return ['session' => live_session_view(find_live_session($session['id']))];
});
