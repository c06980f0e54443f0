<?php
require __DIR__ . '/../../../lib/app.php';

endpoint('POST', function (): array {
    $viewer = require_viewer();
    run_sql('UPDATE tokens SET revoked_at = ? WHERE id = ?', [time(), $viewer->tokenId]);
    return [];
});
