<?php
// Bearer tokens. The client only ever holds the token itself; the server keeps
// its SHA-256, so tokens are looked up by hash.

const TOKEN_LIFETIME = 30 * 24 * 3600;

final class Viewer
{
    public function __construct(
        public readonly int $tokenId,
        public readonly int $deviceId,
        public readonly ?int $userId,
    ) {
    }

    /** Per-person state (history, read marks) belongs to the user when signed in, else to the device. */
    public function owner(): array
    {
        return $this->userId !== null ? ['user', $this->userId] : ['device', $this->deviceId];
    }
}

function hash_token(string $token): string
{
    return hash('sha256', $token);
}

/** @return array{token: string, expires_at: int} */
function issue_token(int $deviceId, ?int $userId): array
{
    $token = bin2hex(random_bytes(32));
    $now = time();
    insert_row(
        'INSERT INTO tokens (token_hash, device_id, user_id, created_at, expires_at) VALUES (?, ?, ?, ?, ?)',
        [hash_token($token), $deviceId, $userId, $now, $now + TOKEN_LIFETIME],
    );
    return ['token' => $token, 'expires_at' => $now + TOKEN_LIFETIME];
}

function require_viewer(): Viewer
{
    $header = $_SERVER['HTTP_AUTHORIZATION'] ?? '';
    if (!preg_match('/^Bearer (.+)$/i', $header, $match)) {
        throw new ApiError(401, 'unauthorized', 'Chybí přihlašovací token.');
    }
    $row = fetch_row('SELECT id, device_id, user_id, expires_at, revoked_at FROM tokens WHERE token_hash = ?', [hash_token($match[1])]);
    if ($row === null || $row['revoked_at'] !== null) {
        throw new ApiError(401, 'invalid_token', 'Neplatný token. Přihlas se prosím znovu.');
    }
    if ($row['expires_at'] <= time()) {
        throw new ApiError(401, 'token_expired', 'Platnost přihlášení vypršela.');
    }
    run_sql('UPDATE devices SET last_seen_at = ? WHERE id = ?', [time(), $row['device_id']]);
    return new Viewer($row['id'], $row['device_id'], $row['user_id']);
}

function user_view(array $user): array
{
    return [
        'id' => $user['id'],
        'display_name' => $user['display_name'],
        'username' => $user['username'],
        'role' => $user['role'],
    ];
}

function find_user(int $id): array
{
    return fetch_row('SELECT * FROM users WHERE id = ?', [$id]);
}

/** The reply of sign-up and sign-in: a new token for the same device, now tied to the user. */
function user_session_reply(Viewer $viewer, array $user): array
{
    return issue_token($viewer->deviceId, $user['id']) + ['user' => user_view($user)];
}
