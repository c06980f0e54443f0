<?php
require __DIR__ . '/../../../lib/app.php';

endpoint('GET', function (): array {
    require_viewer();
    return ['tags' => fetch_all('SELECT slug, name FROM tags ORDER BY name')];
});
