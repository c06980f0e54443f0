<?php

/** Refusals of the admin tool: the exit status, and words its one English line must hold. */
function admin_refusals(): array
{
    return [
        // Usage errors: status 2, with the usage after the line.
        [[], 2, 'no command'],
        [['frob'], 2, 'unknown command: frob'],
        [['codes', '--status'], 2, '--status needs a value'],
        [['codes', '--status', 'waiting'], 2, 'codes takes no --status'],
        [['join'], 2, 'missing arguments'],
        [['join', 'abc'], 2, 'SESSION must be a whole number'],
        [['messages', '1', '--since', 'x'], 2, '--since must be a whole number'],
        [['code-add', 'NOVY1', 'bogus', 'wifi-nejde'], 2, 'unknown code type: bogus (one of guide, sequence, live_session)'],
        [['code-add', 'NOVY1', 'guide'], 2, 'a guide code takes one guide slug'],
        [['code-add', 'NOVY1', 'guide', 'wifi-nejde,nejde-zvuk'], 2, 'a guide code takes one guide slug'],
        [['code-add', 'NOVY1', 'live_session', 'wifi-nejde'], 2, 'a live_session code takes no TARGET'],
        [['code-add', ' ', 'live_session'], 2, 'CODE is empty'],
        [['code-add', 'NOVY1', 'guide', 'wifi-nejde', '--max-uses', 'once'], 2, '--max-uses must be a whole number'],
        [['code-add', 'NOVY1', 'guide', 'wifi-nejde', '--expires-at', '-5'], 2, '--expires-at must be a whole number'],
        [['user-add', 'nikdo', 'Nikdo'], 2, 'give the password on standard input'],
        // Commands that cannot be done: status 1, the line alone.
        [['code-add', 'wifi01', 'sequence', 'wifi-nejde'], 1, 'code WIFI01 exists already'],
        [['code-add', 'NOVY1', 'sequence', 'wifi-nejde,neexistuje'], 1, 'no such guide: neexistuje'],
        [['join', '999999'], 1, 'no such session: 999999'],
    ];
}

test('the admin tool refuses in one plain English line, with status 2 and the usage for usage errors', function () {
    $codes = admin('codes');
    foreach (admin_refusals() as [$args, $exit, $words]) {
        $what = 'admin ' . implode(' ', $args);
        $result = admin_process($args);
        [$line, $rest] = explode("\n", $result['stderr'], 2) + [1 => ''];
        expect_same($exit, $result['exit'], "$what: exit status");
        expect(str_contains($line, $words), "$what: says \"$words\", got \"$line\"");
        expect(preg_match('/SQLSTATE|constraint|[áčďéěíňóřšťúůýž]/iu', $line) === 0, "$what: plain English, got \"$line\"");
        expect_same($exit === 2, str_starts_with($rest, 'usage: admin'), "$what: the usage follows usage errors only");
        expect_same('', $result['stdout'], "$what: nothing on standard output");
    }
    expect_same($codes, admin('codes'), 'no refused code was stored');
});

test('the admin tool lists the code types in its usage and stores codes as they are redeemed', function () {
    $usage = admin_process([])['stderr'];
    foreach (['guide', 'sequence', 'live_session'] as $type) {
        expect(preg_match("/^ +$type +\\S/m", $usage) === 1, "the usage explains the type $type");
    }
    $added = admin('code-add', ' nova7 ', 'live_session', '--max-uses', '2');
    expect_same(['NOVA7', 'live_session', '', 2], [$added['code'], $added['type'], $added['target'], $added['max_uses']], 'stored');
    $redeemed = accepted(api('POST', '/codes/redeem.php', ['code' => 'nova7'], device_token()), 'redeemed as typed');
    expect_same('live_session', $redeemed['type'], 'a live session code');
    $again = admin_process(['user-add', 'dvojnik', 'Dvojník'], "heslo-dvojnika\n");
    expect_same(0, $again['exit'], 'a new user: ' . $again['stderr']);
    $twice = admin_process(['user-add', 'dvojnik', 'Jiný'], "jine-heslo\n");
    expect_same([1, "admin: user dvojnik exists already\n"], [$twice['exit'], $twice['stderr']], 'a taken username');
});
