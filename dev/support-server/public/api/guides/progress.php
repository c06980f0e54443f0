<?php
require __DIR__ . '/../../../lib/app.php';

// Every report is logged as it came; the history keeps one entry per person and
// guide with the latest state. A completed guide stays completed.
endpoint('POST', function (): array {
    $viewer = require_viewer();
    $body = json_body();
    $guide = find_guide(field($body, 'guide_slug', 'string'));
    $source = field($body, 'source', 'string');
    $completed = field($body, 'completed', 'bool');
    $lastStepId = field($body, 'last_step_id', 'string', optional: true);
    $sessionId = field($body, 'session_id', 'int', optional: true);
    if ($sessionId !== null) {
        viewer_live_session($viewer, $sessionId);
    }
    $now = time();
    return in_transaction(function () use ($viewer, $guide, $source, $completed, $lastStepId, $sessionId, $now): array {
        insert_row(
            'INSERT INTO progress_reports (device_id, user_id, guide_slug, source, session_id, last_step_id, completed, created_at)
             VALUES (?, ?, ?, ?, ?, ?, ?, ?)',
            [$viewer->deviceId, $viewer->userId, $guide['slug'], $source, $sessionId, $lastStepId, (int) $completed, $now],
        );
        [$ownerKind, $ownerId] = $viewer->owner();
        $entry = fetch_row(
            'INSERT INTO history (owner_kind, owner_id, guide_id, source, session_id, last_step_id, updated_at, completed_at)
             VALUES (:kind, :owner, :guide, :source, :session, :step, :now, :completed)
             ON CONFLICT (owner_kind, owner_id, guide_id) DO UPDATE SET source = excluded.source,
                 session_id = excluded.session_id, last_step_id = excluded.last_step_id,
                 updated_at = excluded.updated_at, completed_at = coalesce(history.completed_at, excluded.completed_at)
             RETURNING id',
            ['kind' => $ownerKind, 'owner' => $ownerId, 'guide' => $guide['id'], 'source' => $source,
             'session' => $sessionId, 'step' => $lastStepId, 'now' => $now, 'completed' => $completed ? $now : null],
        );
        return ['history_id' => $entry['id']];
    });
});
