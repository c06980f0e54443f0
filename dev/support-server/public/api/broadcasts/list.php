<?php
require __DIR__ . '/../../../lib/app.php';

endpoint('GET', function (): array {
    [$ownerKind, $ownerId] = require_viewer()->owner();
    $broadcasts = fetch_all(
        'SELECT b.id, b.title, b.body, b.created_at,
                EXISTS (SELECT 1 FROM broadcast_reads r
                        WHERE r.broadcast_id = b.id AND r.owner_kind = ? AND r.owner_id = ?) AS read
         FROM broadcasts b WHERE b.active = 1 ORDER BY b.created_at DESC, b.id DESC',
        [$ownerKind, $ownerId],
    );
    return ['broadcasts' => array_map(fn (array $b) => ['read' => $b['read'] === 1] + $b, $broadcasts)];
});
