-- Tokens are stored as SHA-256 hashes; a leaked database file gives no usable token.
CREATE TABLE devices (
  id INTEGER PRIMARY KEY,
  fingerprint_hash TEXT NOT NULL UNIQUE,
  label TEXT NOT NULL,
  app_version TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  last_seen_at INTEGER NOT NULL,
  registrations INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE users (
  id INTEGER PRIMARY KEY,
  username TEXT NOT NULL UNIQUE COLLATE NOCASE,
  display_name TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  role TEXT NOT NULL DEFAULT 'user',
  created_at INTEGER NOT NULL
);

CREATE TABLE tokens (
  id INTEGER PRIMARY KEY,
  token_hash TEXT NOT NULL UNIQUE,
  device_id INTEGER NOT NULL REFERENCES devices(id),
  user_id INTEGER REFERENCES users(id),
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  revoked_at INTEGER
);

CREATE TABLE categories (
  id INTEGER PRIMARY KEY,
  slug TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  position INTEGER NOT NULL
);

CREATE TABLE tags (
  id INTEGER PRIMARY KEY,
  slug TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL
);

CREATE TABLE guides (
  id INTEGER PRIMARY KEY,
  slug TEXT NOT NULL UNIQUE,
  title TEXT NOT NULL,
  summary TEXT NOT NULL DEFAULT '',
  category_id INTEGER REFERENCES categories(id),
  entry_step_id TEXT NOT NULL,
  position INTEGER NOT NULL
);

CREATE TABLE guide_tags (
  guide_id INTEGER NOT NULL REFERENCES guides(id),
  tag_id INTEGER NOT NULL REFERENCES tags(id),
  PRIMARY KEY (guide_id, tag_id)
);

CREATE TABLE media_assets (
  key TEXT PRIMARY KEY,
  file TEXT NOT NULL,
  kind TEXT NOT NULL,
  alt_text TEXT NOT NULL DEFAULT ''
);

CREATE TABLE steps (
  guide_id INTEGER NOT NULL REFERENCES guides(id),
  step_id TEXT NOT NULL,
  position INTEGER NOT NULL,
  type TEXT NOT NULL,
  title TEXT NOT NULL DEFAULT '',
  simple_text TEXT NOT NULL,
  detail_text TEXT NOT NULL DEFAULT '',
  next_step_id TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (guide_id, step_id)
);

CREATE TABLE step_options (
  guide_id INTEGER NOT NULL,
  step_id TEXT NOT NULL,
  position INTEGER NOT NULL,
  label TEXT NOT NULL,
  next_step_id TEXT NOT NULL,
  FOREIGN KEY (guide_id, step_id) REFERENCES steps(guide_id, step_id)
);

CREATE TABLE step_media (
  guide_id INTEGER NOT NULL,
  step_id TEXT NOT NULL,
  position INTEGER NOT NULL,
  media_key TEXT NOT NULL REFERENCES media_assets(key),
  -- JSON object {type, x, y, angle} or NULL; members left out take the page's defaults.
  highlight TEXT,
  FOREIGN KEY (guide_id, step_id) REFERENCES steps(guide_id, step_id)
);

-- Owner of per-person state: the signed-in user, else the device.
CREATE TABLE history (
  id INTEGER PRIMARY KEY,
  owner_kind TEXT NOT NULL,
  owner_id INTEGER NOT NULL,
  guide_id INTEGER NOT NULL REFERENCES guides(id),
  source TEXT NOT NULL,
  session_id INTEGER,
  last_step_id TEXT,
  updated_at INTEGER NOT NULL,
  completed_at INTEGER,
  UNIQUE (owner_kind, owner_id, guide_id)
);

CREATE TABLE progress_reports (
  id INTEGER PRIMARY KEY,
  device_id INTEGER NOT NULL,
  user_id INTEGER,
  guide_slug TEXT NOT NULL,
  source TEXT NOT NULL,
  session_id INTEGER,
  last_step_id TEXT,
  completed INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);

CREATE TABLE broadcasts (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  body TEXT NOT NULL,
  active INTEGER NOT NULL DEFAULT 1,
  created_at INTEGER NOT NULL
);

CREATE TABLE broadcast_reads (
  broadcast_id INTEGER NOT NULL REFERENCES broadcasts(id),
  owner_kind TEXT NOT NULL,
  owner_id INTEGER NOT NULL,
  read_at INTEGER NOT NULL,
  PRIMARY KEY (broadcast_id, owner_kind, owner_id)
);

CREATE TABLE support_codes (
  id INTEGER PRIMARY KEY,
  code TEXT NOT NULL UNIQUE,
  type TEXT NOT NULL CHECK (type IN ('guide', 'sequence', 'live_session')),
  -- Guide slugs, comma-separated in sequence order; empty for live sessions.
  target TEXT NOT NULL DEFAULT '',
  active INTEGER NOT NULL DEFAULT 1,
  expires_at INTEGER,
  max_uses INTEGER,
  uses INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE live_sessions (
  id INTEGER PRIMARY KEY,
  code_id INTEGER REFERENCES support_codes(id),
  device_id INTEGER NOT NULL REFERENCES devices(id),
  user_id INTEGER REFERENCES users(id),
  status TEXT NOT NULL CHECK (status IN ('waiting', 'active', 'ended')),
  admin_name TEXT,
  created_at INTEGER NOT NULL,
  ended_at INTEGER
);

CREATE TABLE messages (
  id INTEGER PRIMARY KEY,
  session_id INTEGER NOT NULL REFERENCES live_sessions(id),
  kind TEXT NOT NULL CHECK (kind IN ('text', 'system_event', 'guide_push')),
  sender_role TEXT NOT NULL CHECK (sender_role IN ('user', 'admin', 'system')),
  body TEXT NOT NULL,
  payload TEXT,
  created_at INTEGER NOT NULL
);
CREATE INDEX messages_by_session ON messages (session_id, id);

CREATE TABLE diagnostics (
  id INTEGER PRIMARY KEY,
  device_id INTEGER NOT NULL,
  user_id INTEGER,
  session_id INTEGER,
  os_version TEXT,
  cpu TEXT,
  ram_mb INTEGER,
  disk_free_gb INTEGER,
  note TEXT,
  created_at INTEGER NOT NULL
);
