<?php
require __DIR__ . '/../../../lib/app.php';

endpoint('GET', function (): array {
    require_viewer();
    return ['guides' => guide_summaries(query_filter('category'), query_filter('tag'), query_filter('q'))];
});
