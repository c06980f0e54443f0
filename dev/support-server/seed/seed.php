<?php
// Seed data of a new database: the Czech guide catalogue, support codes and broadcasts.
// No accounts: a test or a developer creates its own through sign-up or the admin tool.

function seed_database(PDO $pdo): void
{
    $catalog = require __DIR__ . '/catalog.php';
    $insert = function (string $sql, array $params) use ($pdo): int {
        $pdo->prepare($sql)->execute($params);
        return (int) $pdo->lastInsertId();
    };

    $categoryIds = [];
    foreach ($catalog['categories'] as $position => [$slug, $name]) {
        $categoryIds[$slug] = $insert('INSERT INTO categories (slug, name, position) VALUES (?, ?, ?)', [$slug, $name, $position]);
    }
    $tagIds = [];
    foreach ($catalog['tags'] as [$slug, $name]) {
        $tagIds[$slug] = $insert('INSERT INTO tags (slug, name) VALUES (?, ?)', [$slug, $name]);
    }
    foreach ($catalog['media'] as $key => [$file, $kind, $altText]) {
        $insert('INSERT INTO media_assets (key, file, kind, alt_text) VALUES (?, ?, ?, ?)', [$key, $file, $kind, $altText]);
    }
    foreach ($catalog['guides'] as $position => $guide) {
        $guideId = $insert(
            'INSERT INTO guides (slug, title, summary, category_id, entry_step_id, position) VALUES (?, ?, ?, ?, ?, ?)',
            [$guide['slug'], $guide['title'], $guide['summary'] ?? '', $categoryIds[$guide['category'] ?? ''] ?? null,
             $guide['steps'][0]['id'], $position],
        );
        foreach ($guide['tags'] as $tag) {
            $insert('INSERT INTO guide_tags (guide_id, tag_id) VALUES (?, ?)', [$guideId, $tagIds[$tag]]);
        }
        foreach ($guide['steps'] as $stepPosition => $step) {
            seed_step($insert, $guideId, $stepPosition, $step);
        }
    }

    $now = time();
    foreach (seed_codes($now) as [$code, $type, $target, $active, $expiresAt, $maxUses, $uses]) {
        $insert(
            'INSERT INTO support_codes (code, type, target, active, expires_at, max_uses, uses) VALUES (?, ?, ?, ?, ?, ?, ?)',
            [$code, $type, $target, $active, $expiresAt, $maxUses, $uses],
        );
    }
    foreach (seed_broadcasts() as $age => [$title, $body, $active]) {
        $insert('INSERT INTO broadcasts (title, body, active, created_at) VALUES (?, ?, ?, ?)', [$title, $body, $active, $now - 3600 * ($age + 1)]);
    }
}

function seed_step(callable $insert, int $guideId, int $position, array $step): void
{
    $insert(
        'INSERT INTO steps (guide_id, step_id, position, type, title, simple_text, detail_text, next_step_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)',
        [$guideId, $step['id'], $position, isset($step['options']) ? 'question' : 'step', $step['title'] ?? '',
         $step['text'], $step['detail'] ?? '', $step['next'] ?? ''],
    );
    foreach ($step['options'] ?? [] as $optionPosition => [$label, $next]) {
        $insert('INSERT INTO step_options (guide_id, step_id, position, label, next_step_id) VALUES (?, ?, ?, ?, ?)',
            [$guideId, $step['id'], $optionPosition, $label, $next]);
    }
    foreach ($step['media'] ?? [] as $mediaPosition => [$key, $highlight]) {
        $insert('INSERT INTO step_media (guide_id, step_id, position, media_key, highlight) VALUES (?, ?, ?, ?, ?)',
            [$guideId, $step['id'], $mediaPosition, $key, $highlight === null ? null : json_encode($highlight)]);
    }
}

/** code, type, target, active, expires_at, max_uses, uses */
function seed_codes(int $now): array
{
    return [
        ['WIFI01', 'guide', 'wifi-nejde', 1, null, null, 0],
        ['TISK01', 'guide', 'tiskarna-netiskne', 1, null, null, 0],
        ['NOVYPC', 'sequence', 'restart-routeru,pripojeni-k-wifi,windows-aktualizace', 1, null, null, 0],
        ['PRAZDNA', 'sequence', '', 1, null, null, 0],
        ['ZIVA01', 'live_session', '', 1, null, null, 0],
        ['ZIVA02', 'live_session', '', 1, null, null, 0],
        ['JEDNOU', 'guide', 'nejde-zvuk', 1, null, 1, 0],
        ['POUZITY', 'guide', 'nejde-zvuk', 1, null, 1, 1],
        ['VYPRSEL', 'guide', 'wifi-nejde', 1, $now - 86400, null, 0],
        ['NEAKTIVNI', 'live_session', '', 0, null, null, 0],
    ];
}

/** Newest first: title, body, active. */
function seed_broadcasts(): array
{
    return [
        ['Plánovaná údržba', 'V sobotu od 22:00 do 23:00 nebude živá podpora dostupná. Návody fungují dál.', 1],
        ['Nové návody k tiskárnám', 'Přidali jsme návody na tiskárnu, která netiskne, a na zaseknutou tiskovou frontu.', 1],
        ['Staré oznámení', 'Toto oznámení už neplatí a nemá se zobrazit.', 0],
    ];
}
