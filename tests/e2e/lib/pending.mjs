// Tests whose feature is not on main yet are skipped with the reason; drop an entry when it lands.
export const pending = {
  dialog:
    "the end confirmation is a native GTK dialog, out of WebDriver's reach: waits for the " +
    "automation variant to answer confirm() through the engine's own prompt"
};
