<?php
require __DIR__ . '/../../../lib/app.php';

// The one request without a token: a device registers by its fingerprint and
// gets a device session. The same fingerprint keeps its device id.
endpoint('POST', function (): array {
    $body = json_body();
    $fingerprint = field($body, 'fingerprint_hash', 'string');
    $label = field($body, 'label', 'string');
    $version = field($body, 'app_version', 'string');
    if ($fingerprint === '') {
        throw invalid_input('fingerprint_hash');
    }
    $now = time();
    $device = fetch_row(
        'INSERT INTO devices (fingerprint_hash, label, app_version, created_at, last_seen_at) VALUES (?, ?, ?, ?, ?)
         ON CONFLICT (fingerprint_hash) DO UPDATE SET label = excluded.label, app_version = excluded.app_version,
             last_seen_at = excluded.last_seen_at, registrations = registrations + 1
         RETURNING id',
        [$fingerprint, $label, $version, $now, $now],
    );
    return ['device_id' => $device['id']] + issue_token($device['id'], null) + ['user' => null];
});
