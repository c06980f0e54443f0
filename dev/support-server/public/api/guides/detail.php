<?php
require __DIR__ . '/../../../lib/app.php';

endpoint('GET', function (): array {
    require_viewer();
    return ['guide' => guide_detail(find_guide((string) query_filter('slug')))];
});
