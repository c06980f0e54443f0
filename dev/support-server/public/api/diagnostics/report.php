<?php
require __DIR__ . '/../../../lib/app.php';

endpoint('POST', function (): array {
    $viewer = require_viewer();
    $body = json_body();
    $sessionId = field($body, 'session_id', 'int', optional: true);
    $values = [
        $viewer->deviceId,
        $viewer->userId,
        $sessionId === null ? null : viewer_live_session($viewer, $sessionId)['id'],
        field($body, 'os_version', 'string', optional: true),
        field($body, 'cpu', 'string', optional: true),
        field($body, 'ram_mb', 'int', optional: true),
        field($body, 'disk_free_gb', 'int', optional: true),
        field($body, 'note', 'string', optional: true),
        time(),
    ];
    $id = insert_row(
        'INSERT INTO diagnostics (device_id, user_id, session_id, os_version, cpu, ram_mb, disk_free_gb, note, created_at)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)',
        $values,
    );
    if ($sessionId !== null) {
        add_message($sessionId, 'system_event', 'system', 'Technik obdržel diagnostiku počítače.');
    }
    return ['report_id' => $id];
});
