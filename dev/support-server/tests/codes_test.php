<?php

test('support codes open a guide, a sequence or a live session', function () {
    $token = device_token();
    $redeem = fn (string $code) => accepted(api('POST', '/codes/redeem.php', ['code' => $code], $token), $code);

    $guide = $redeem(' wifi01 ');
    expect_same(['guide', 'wifi-nejde'], [$guide['type'], $guide['guide']['slug']], 'guide code, typed in lower case with blanks');
    $sequence = $redeem('NOVYPC');
    expect_same(['sequence', ['restart-routeru', 'pripojeni-k-wifi', 'windows-aktualizace']],
        [$sequence['type'], array_column($sequence['guides'], 'slug')], 'sequence code, in order');
    expect_same([], $redeem('PRAZDNA')['guides'], 'an empty sequence');

    $first = $redeem('ZIVA01');
    $second = $redeem('ZIVA01');
    expect_same(['live_session', 'int'], [$first['type'], get_debug_type($first['session_id'])], 'live session code');
    expect($first['session_id'] !== $second['session_id'], 'each redemption opens its own live session');
    $opened = array_column(admin('sessions', '--status', 'waiting'), 'status', 'id');
    expect_same('waiting', $opened[$first['session_id']] ?? null, 'the new session waits for an admin');
});

test('refused support codes say why, in Czech', function () {
    $token = device_token();
    $redeem = fn (string $code) => api('POST', '/codes/redeem.php', ['code' => $code], $token);
    $cases = [
        'NEEXISTUJE' => [404, 'code_not_found'],
        '' => [404, 'code_not_found'],
        'VYPRSEL' => [410, 'code_expired'],
        'NEAKTIVNI' => [403, 'code_inactive'],
        'POUZITY' => [410, 'code_used_up'],
    ];
    foreach ($cases as $code => [$status, $error]) {
        $reply = $redeem($code);
        expect_refusal($status, $error, $reply, "code \"$code\"");
        expect(preg_match('/[áčďéěíňóřšťúůýž]/u', $reply['body']['message']) === 1, "code \"$code\": a Czech message");
    }
    admin('code-add', 'ZKUSEBNI', 'guide', 'nejde-zvuk', '--max-uses', '1');
    accepted($redeem('zkusebni'), 'a one-use code, first use');
    expect_refusal(410, 'code_used_up', $redeem('ZKUSEBNI'), 'a one-use code, second use');
});
