<?php
require __DIR__ . '/../../../lib/app.php';

endpoint('GET', function (): array {
    [$ownerKind, $ownerId] = require_viewer()->owner();
    return ['history' => fetch_all(
        'SELECT h.id, g.slug AS guide_slug, g.title AS guide_title, h.source, h.session_id, h.last_step_id,
                h.updated_at, h.completed_at
         FROM history h JOIN guides g ON g.id = h.guide_id
         WHERE h.owner_kind = ? AND h.owner_id = ?
         ORDER BY h.updated_at DESC, h.id DESC',
        [$ownerKind, $ownerId],
    )];
});
