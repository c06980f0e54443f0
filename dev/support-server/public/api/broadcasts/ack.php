<?php
require __DIR__ . '/../../../lib/app.php';

endpoint('POST', function (): array {
    [$ownerKind, $ownerId] = require_viewer()->owner();
    $id = field(json_body(), 'broadcast_id', 'int');
    if (fetch_row('SELECT id FROM broadcasts WHERE id = ? AND active = 1', [$id]) === null) {
        throw new ApiError(404, 'broadcast_not_found', 'Oznámení nebylo nalezeno.');
    }
    run_sql(
        'INSERT INTO broadcast_reads (broadcast_id, owner_kind, owner_id, read_at) VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING',
        [$id, $ownerKind, $ownerId, time()],
    );
    return ['broadcast_id' => $id, 'read' => true];
});
