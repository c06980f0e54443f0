<?php

function guide_slugs(string $query, string $token): array
{
    return array_column(accepted(api('GET', "/guides/list.php?$query", null, $token), "list $query")['guides'], 'slug');
}

test('the catalogue filters by category, tag and search text', function () {
    $token = device_token();
    $all = guide_slugs('', $token);
    expect(count($all) >= 12, 'a dozen or so guides');
    $cases = [
        'category=internet&' => ['wifi-nejde', 'restart-routeru', 'pripojeni-k-wifi'],
        'tag=hesla&' => ['pripojeni-k-wifi', 'zapomenute-heslo-emailu', 'silne-heslo'],
        'category=internet&tag=hesla&' => ['pripojeni-k-wifi'],
        'q=TISK%C3%81RNA&' => ['tiskarna-netiskne'],
        'q=tisk&' => ['tiskarna-netiskne', 'tiskova-fronta'],
        'category=tiskarny&q=fronta&' => ['tiskova-fronta'],
        'q=%20&' => $all,
        'category=&' => $all,
        'category=neexistuje&' => [],
    ];
    foreach ($cases as $query => $expected) {
        expect_same($expected, guide_slugs($query, $token), $query);
    }
});

test('guide summaries and categories carry what the catalogue shows', function () {
    $token = device_token();
    $categories = accepted(api('GET', '/guides/categories.php', null, $token), 'categories')['categories'];
    expect_same(['slug', 'name'], array_keys($categories[0]), 'category members');
    $guides = array_column(accepted(api('GET', '/guides/list.php?', null, $token), 'list')['guides'], null, 'slug');
    expect_same(['slug' => 'internet', 'name' => 'Internet a Wi-Fi'], $guides['wifi-nejde']['category'], 'a guide\'s category');
    expect(!array_key_exists('category', $guides['druhy-monitor']), 'a guide without a category has no category member');
    expect_same('', $guides['silne-heslo']['summary'], 'a guide without a summary');
    $tags = array_column(accepted(api('GET', '/guides/tags.php', null, $token), 'tags')['tags'], 'slug');
    expect(in_array('wifi', $tags, true), 'tags listed');
});

test('every guide is a walkable set of steps whose media are in its manifest', function () {
    $token = device_token();
    foreach (guide_slugs('', $token) as $slug) {
        $guide = accepted(api('GET', '/guides/detail.php?slug=' . rawurlencode($slug), null, $token), $slug)['guide'];
        $steps = $guide['steps'];
        expect_same($slug, $guide['slug'], 'slug');
        expect(isset($steps[$guide['entry_step_id']]), "$slug: entry step exists");
        $reached = [];
        $pending = [$guide['entry_step_id']];
        while ($pending) {
            $id = array_pop($pending);
            if (isset($reached[$id])) {
                continue;
            }
            $reached[$id] = true;
            $step = $steps[$id] ?? throw new Failure("$slug: step \"$id\" is named but missing");
            expect_same($id, $step['id'], "$slug: step key is its id");
            $targets = $step['type'] === 'question' ? array_column($step['options'], 'next_step_id') : [$step['next_step_id']];
            expect($step['type'] !== 'question' || count($step['options']) >= 2, "$slug/$id: a question offers a choice");
            array_push($pending, ...array_filter($targets, fn ($t) => $t !== ''));
            foreach ($step['media'] as $media) {
                expect(isset($guide['media_manifest'][$media['key']]), "$slug/$id: media \"{$media['key']}\" in the manifest");
                if (isset($media['highlight'])) {
                    expect(in_array($media['highlight']['type'], ['arrow', 'box', 'pulse_dot'], true), "$slug/$id: highlight type");
                }
            }
        }
        expect(count($reached) === count($steps), "$slug: every step can be reached");
    }
});

test('media addresses load with their content type', function () {
    $token = device_token();
    $types = [];
    foreach (guide_slugs('', $token) as $slug) {
        $guide = accepted(api('GET', "/guides/detail.php?slug=$slug", null, $token), $slug)['guide'];
        foreach ($guide['media_manifest'] as $asset) {
            expect(str_starts_with($asset['url'], str_replace('/api', '/media/', Harness::$base)), "{$asset['url']}: on this server");
            $reply = http('GET', $asset['url']);
            expect_same(200, $reply['status'], $asset['url']);
            preg_match('/^Content-Type: ([^;\n]+)/mi', implode("\n", $reply['headers']), $match);
            $types[$match[1]] = true;
        }
    }
    ksort($types);
    expect_same(['image/png', 'image/svg+xml', 'video/webm'], array_keys($types), 'content types');
});

test('an unknown guide is refused', function () {
    $token = device_token();
    foreach (['neexistuje', '..%2Fwifi-nejde', ''] as $slug) {
        expect_refusal(404, 'guide_not_found', api('GET', "/guides/detail.php?slug=$slug", null, $token), "slug \"$slug\"");
    }
});
