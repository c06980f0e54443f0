// Tests whose feature is not on main yet are skipped with the reason; drop an entry when it lands.
export const pending = {};
