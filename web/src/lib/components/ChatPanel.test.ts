import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import type { ChatMessage } from '$lib/sessions';
import ChatPanel from './ChatPanel.svelte';

const messages: ChatMessage[] = [
  { id: 1, kind: 'system_event', sender_role: 'system', body: 'Technik Jana se připojil.' },
  { id: 2, kind: 'text', sender_role: 'admin', body: 'Dobrý den' },
  { id: 3, kind: 'text', sender_role: 'user', body: 'Nejde mi wifi' },
  { id: 4, kind: 'guide_push', sender_role: 'admin', body: 'Návod bez obsahu' },
  { id: 5, kind: 'guide_push', sender_role: 'admin', body: 'Technik posílá návod', payload: { slug: 'wifi-nejde' } }
];

function open() {
  const onsend = vi.fn();
  const onopenguide = vi.fn();
  const view = render(ChatPanel, { messages, onsend, onopenguide });
  const field = screen.getByPlaceholderText('Napiš zprávu…') as HTMLInputElement;
  const send = screen.getByRole('button', { name: 'Odeslat' }) as HTMLButtonElement;
  return { onsend, onopenguide, field, send, ...view };
}

describe('ChatPanel', () => {
  it('draws each message by its kind and sender', async () => {
    const { container, onopenguide } = open();
    expect(screen.getByText('Technik Jana se připojil.').className).toContain('event');
    const bubbles = [...container.querySelectorAll('.bubble')].map((b) => [b.textContent, b.parentElement!.classList.contains('own')]);
    // A guide push without a payload is an ordinary message.
    expect(bubbles).toEqual([
      ['Dobrý den', false],
      ['Nejde mi wifi', true],
      ['Návod bez obsahu', false]
    ]);

    await fireEvent.click(screen.getByRole('button', { name: /^▶ Spustit návod:\s*$/ }));
    expect(onopenguide.mock.calls).toEqual([['wifi-nejde']]);
  });

  it('sends nothing for blanks, by the button or by Enter', async () => {
    const { field, send, onsend } = open();
    expect(send.disabled).toBe(true);
    await fireEvent.input(field, { target: { value: '   ' } });
    expect(send.disabled).toBe(true);
    await fireEvent.keyDown(field, { key: 'Enter' });
    send.click();
    expect(onsend).not.toHaveBeenCalled();
    expect(field.value).toBe('   ');
  });

  it('sends the trimmed text by the button and empties the field', async () => {
    const { field, send, onsend } = open();
    await fireEvent.input(field, { target: { value: ' Díky ' } });
    expect(send.disabled).toBe(false);
    await fireEvent.click(send);
    expect(onsend.mock.calls).toEqual([['Díky']]);
    expect(field.value).toBe('');
    expect(send.disabled).toBe(true);
  });
});
