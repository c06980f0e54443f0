<?php
require __DIR__ . '/../../../lib/app.php';

endpoint('GET', function (): array {
    require_viewer();
    return ['categories' => fetch_all('SELECT slug, name FROM categories ORDER BY position')];
});
