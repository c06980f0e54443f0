import { fireEvent, render, screen } from '@testing-library/svelte';
import { createRawSnippet } from 'svelte';
import { describe, expect, it, vi } from 'vitest';
import Button from './Button.svelte';

const label = createRawSnippet(() => ({ render: () => '<span>Otevřít</span>' }));

describe('Button', () => {
  it('calls onclick and never submits a surrounding form', async () => {
    const onclick = vi.fn();
    const submit = vi.fn((event: Event) => event.preventDefault());
    const form = document.body.appendChild(document.createElement('form'));
    form.addEventListener('submit', submit);
    render(Button, { target: form, props: { onclick, children: label } });

    await fireEvent.click(screen.getByRole('button', { name: 'Otevřít' }));
    expect(onclick).toHaveBeenCalledTimes(1);
    expect(submit).not.toHaveBeenCalled();
    form.remove();
  });

  it('takes no click while disabled', async () => {
    const onclick = vi.fn();
    render(Button, { onclick, disabled: true, variant: 'secondary', children: label });
    const button = screen.getByRole<HTMLButtonElement>('button');

    // click() acts as a user's click does: a disabled control does not get it.
    button.click();
    expect(onclick).not.toHaveBeenCalled();
    expect(button.disabled).toBe(true);
  });
});
