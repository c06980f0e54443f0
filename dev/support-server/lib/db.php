<?php
// One SQLite file in the data folder. A new file gets the schema and the seed data.

require_once __DIR__ . '/../seed/seed.php';

function data_dir(): string
{
    $dir = getenv('SUPPORT_SERVER_DATA');
    if ($dir === false || $dir === '') {
        throw new RuntimeException('SUPPORT_SERVER_DATA is not set');
    }
    return $dir;
}

function db(): PDO
{
    static $pdo = null;
    return $pdo ??= open_database(data_dir() . '/support.sqlite');
}

function open_database(string $path): PDO
{
    $pdo = new PDO('sqlite:' . $path, null, null, [
        PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION,
        PDO::ATTR_DEFAULT_FETCH_MODE => PDO::FETCH_ASSOC,
    ]);
    // The admin tool writes while the server reads.
    $pdo->exec('PRAGMA busy_timeout = 5000');
    $pdo->exec('PRAGMA journal_mode = WAL');
    $pdo->exec('PRAGMA foreign_keys = ON');
    if ($pdo->query("SELECT count(*) FROM sqlite_master WHERE name = 'devices'")->fetchColumn() == 0) {
        $pdo->beginTransaction();
        $pdo->exec(file_get_contents(__DIR__ . '/../schema.sql'));
        seed_database($pdo);
        $pdo->commit();
    }
    return $pdo;
}

function run_sql(string $sql, array $params = []): PDOStatement
{
    $statement = db()->prepare($sql);
    $statement->execute($params);
    return $statement;
}

function fetch_all(string $sql, array $params = []): array
{
    return run_sql($sql, $params)->fetchAll();
}

function fetch_row(string $sql, array $params = []): ?array
{
    return run_sql($sql, $params)->fetch() ?: null;
}

function insert_row(string $sql, array $params = []): int
{
    run_sql($sql, $params);
    return (int) db()->lastInsertId();
}

function in_transaction(callable $work): mixed
{
    db()->beginTransaction();
    try {
        $result = $work();
        db()->commit();
        return $result;
    } catch (Throwable $failure) {
        db()->rollBack();
        throw $failure;
    }
}
