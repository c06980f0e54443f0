<?php
// Guide catalogue replies, built from the normalised tables.

function find_guide(string $slug): array
{
    $guide = fetch_row('SELECT * FROM guides WHERE slug = ?', [$slug]);
    if ($guide === null) {
        throw new ApiError(404, 'guide_not_found', 'Návod nebyl nalezen.');
    }
    return $guide;
}

function guide_summaries(?string $category, ?string $tag, ?string $query): array
{
    $guides = fetch_all(
        'SELECT g.* FROM guides g LEFT JOIN categories c ON c.id = g.category_id
         WHERE (:category IS NULL OR c.slug = :category)
           AND (:tag IS NULL OR EXISTS (SELECT 1 FROM guide_tags gt JOIN tags t ON t.id = gt.tag_id
                                        WHERE gt.guide_id = g.id AND t.slug = :tag))
         ORDER BY g.position',
        ['category' => $category, 'tag' => $tag],
    );
    $summaries = array_map('guide_summary', $guides);
    if ($query === null || trim($query) === '') {
        return $summaries;
    }
    // In PHP rather than SQL: SQLite's LIKE folds case for ASCII only, and the texts are Czech.
    $pattern = '/' . preg_quote(trim($query), '/') . '/iu';
    return array_values(array_filter($summaries, fn (array $s) => preg_match(
        $pattern,
        $s['title'] . "\n" . $s['summary'] . "\n" . implode("\n", array_column($s['tags'], 'name')),
    ) === 1));
}

function guide_summary(array $guide): array
{
    $summary = ['slug' => $guide['slug'], 'title' => $guide['title'], 'summary' => $guide['summary']];
    $category = fetch_row('SELECT slug, name FROM categories WHERE id = ?', [$guide['category_id']]);
    if ($category !== null) {
        $summary['category'] = $category;
    }
    $summary['tags'] = fetch_all(
        'SELECT t.slug, t.name FROM tags t JOIN guide_tags gt ON gt.tag_id = t.id WHERE gt.guide_id = ? ORDER BY t.name',
        [$guide['id']],
    );
    return $summary;
}

function guide_detail(array $guide): array
{
    $steps = [];
    foreach (fetch_all('SELECT * FROM steps WHERE guide_id = ? ORDER BY position', [$guide['id']]) as $step) {
        $steps[$step['step_id']] = step_view($guide['id'], $step);
    }
    $manifest = [];
    $assets = fetch_all(
        'SELECT DISTINCT a.* FROM media_assets a JOIN step_media m ON m.media_key = a.key WHERE m.guide_id = ? ORDER BY a.key',
        [$guide['id']],
    );
    foreach ($assets as $asset) {
        $manifest[$asset['key']] = ['url' => media_url($asset['file']), 'kind' => $asset['kind'], 'alt_text' => $asset['alt_text']];
    }
    return guide_summary($guide) + [
        'entry_step_id' => $guide['entry_step_id'],
        'steps' => (object) $steps,
        'media_manifest' => (object) $manifest,
    ];
}

function step_view(int $guideId, array $step): array
{
    $media = [];
    foreach (fetch_all('SELECT media_key, highlight FROM step_media WHERE guide_id = ? AND step_id = ? ORDER BY position', [$guideId, $step['step_id']]) as $row) {
        $item = ['key' => $row['media_key']];
        if ($row['highlight'] !== null) {
            $item['highlight'] = json_decode($row['highlight'], true);
        }
        $media[] = $item;
    }
    return [
        'id' => $step['step_id'],
        'type' => $step['type'],
        'title' => $step['title'],
        'simple_text' => $step['simple_text'],
        'detail_text' => $step['detail_text'],
        'media' => $media,
        'options' => fetch_all(
            'SELECT label, next_step_id FROM step_options WHERE guide_id = ? AND step_id = ? ORDER BY position',
            [$guideId, $step['step_id']],
        ),
        'next_step_id' => $step['next_step_id'],
    ];
}

/**
 * Media are plain files beside the API. The address is built from the address
 * this server listens on, never from the request's Host header.
 */
function media_url(string $file): string
{
    return sprintf('http://%s:%d/media/%s', $_SERVER['SERVER_NAME'], $_SERVER['SERVER_PORT'], rawurlencode($file));
}
