<?php
// Router of the built-in server: the endpoints and the media files are served
// as they lie under public/; everything else gets the JSON envelope of a 404.

require_once __DIR__ . '/lib/reply.php';

$path = parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH);
$known = preg_match('#^/api/[a-z]+/[a-z]+\.php$#', $path) || preg_match('#^/media/[a-z0-9-]+\.[a-z0-9]+$#', $path);
if ($known && is_file(__DIR__ . '/public' . $path)) {
    return false;
}
send_error(new ApiError(404, 'not_found', 'Tento adresář server nezná.'));
