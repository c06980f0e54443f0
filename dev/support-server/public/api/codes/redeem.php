<?php
require __DIR__ . '/../../../lib/app.php';

// Codes are matched without regard to case or surrounding blanks: people read
// them out over the phone.
endpoint('POST', function (): array {
    $viewer = require_viewer();
    $typed = strtoupper(trim(field(json_body(), 'code', 'string')));
    return in_transaction(function () use ($viewer, $typed): array {
        $code = fetch_row('SELECT * FROM support_codes WHERE code = ?', [$typed]);
        check_code_usable($code);
        run_sql('UPDATE support_codes SET uses = uses + 1 WHERE id = ?', [$code['id']]);
        return ['type' => $code['type'], 'code' => $code['code']] + code_target($viewer, $code);
    });
});

function check_code_usable(?array $code): void
{
    if ($code === null) {
        throw new ApiError(404, 'code_not_found', 'Tento kód neexistuje. Zkontroluj, že jsi ho opsal správně.');
    }
    if ($code['active'] !== 1) {
        throw new ApiError(403, 'code_inactive', 'Tento kód už není aktivní.');
    }
    if ($code['expires_at'] !== null && $code['expires_at'] <= time()) {
        throw new ApiError(410, 'code_expired', 'Platnost tohoto kódu vypršela.');
    }
    if ($code['max_uses'] !== null && $code['uses'] >= $code['max_uses']) {
        throw new ApiError(410, 'code_used_up', 'Tento kód už byl použit.');
    }
}

function code_target(Viewer $viewer, array $code): array
{
    $guideRef = fn (string $slug) => ['slug' => $slug, 'title' => find_guide($slug)['title']];
    return match ($code['type']) {
        'guide' => ['guide' => $guideRef($code['target'])],
        'sequence' => ['guides' => array_map($guideRef, array_filter(explode(',', $code['target'])))],
        'live_session' => ['session_id' => open_live_session($viewer, $code['id'])],
    };
}
