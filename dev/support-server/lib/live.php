<?php
// Live support sessions: shared by the endpoints (the user's side) and the
// admin tool (the admin's side).

function find_live_session(int $id): ?array
{
    return fetch_row('SELECT * FROM live_sessions WHERE id = ?', [$id]);
}

/** A session the viewer may see: opened from this device, or by this signed-in user. */
function viewer_live_session(Viewer $viewer, int $id): array
{
    $session = find_live_session($id);
    $visible = $session !== null && (
        $session['device_id'] === $viewer->deviceId
        || ($session['user_id'] !== null && $session['user_id'] === $viewer->userId)
    );
    if (!$visible) {
        throw new ApiError(404, 'session_not_found', 'Session nebyla nalezena.');
    }
    return $session;
}

function open_live_session(Viewer $viewer, int $codeId): int
{
    $id = insert_row(
        "INSERT INTO live_sessions (code_id, device_id, user_id, status, created_at) VALUES (?, ?, ?, 'waiting', ?)",
        [$codeId, $viewer->deviceId, $viewer->userId, time()],
    );
    add_message($id, 'system_event', 'system', 'Session byla založena. Čeká se na technika.');
    return $id;
}

function add_message(int $sessionId, string $kind, string $senderRole, string $body, ?array $payload = null): array
{
    $id = insert_row(
        'INSERT INTO messages (session_id, kind, sender_role, body, payload, created_at) VALUES (?, ?, ?, ?, ?, ?)',
        [$sessionId, $kind, $senderRole, $body, $payload === null ? null : encode_json($payload), time()],
    );
    return message_view(fetch_row('SELECT * FROM messages WHERE id = ?', [$id]));
}

function join_live_session(int $sessionId, string $adminName): void
{
    run_sql("UPDATE live_sessions SET status = 'active', admin_name = ? WHERE id = ?", [$adminName, $sessionId]);
    add_message($sessionId, 'system_event', 'system', "Technik $adminName se připojil.");
}

/** Ends the session once; ending an ended session changes nothing. */
function end_live_session(int $sessionId, string $endedBy): void
{
    $ended = run_sql("UPDATE live_sessions SET status = 'ended', ended_at = ? WHERE id = ? AND status <> 'ended'", [time(), $sessionId]);
    if ($ended->rowCount() > 0) {
        add_message($sessionId, 'system_event', 'system', "Session ukončil $endedBy.");
    }
}

function push_guide(int $sessionId, array $guide): array
{
    return add_message($sessionId, 'guide_push', 'admin', "Technik posílá návod: {$guide['title']}",
        ['slug' => $guide['slug'], 'title' => $guide['title']]);
}

function messages_after(int $sessionId, int $sinceId): array
{
    return array_map('message_view', fetch_all(
        'SELECT * FROM messages WHERE session_id = ? AND id > ? ORDER BY id',
        [$sessionId, $sinceId],
    ));
}

function live_session_view(array $session): array
{
    return [
        'id' => $session['id'],
        'status' => $session['status'],
        'admin_name' => $session['admin_name'],
        'created_at' => $session['created_at'],
        'ended_at' => $session['ended_at'],
    ];
}

function message_view(array $message): array
{
    return [
        'id' => $message['id'],
        'session_id' => $message['session_id'],
        'kind' => $message['kind'],
        'sender_role' => $message['sender_role'],
        'body' => $message['body'],
        'payload' => $message['payload'] === null ? null : json_decode($message['payload'], true),
        'created_at' => $message['created_at'],
    ];
}
