<?php
require __DIR__ . '/../../../lib/app.php';

endpoint('GET', function (): array {
    $viewer = require_viewer();
    return ['user' => $viewer->userId === null ? null : user_view(find_user($viewer->userId))];
});
