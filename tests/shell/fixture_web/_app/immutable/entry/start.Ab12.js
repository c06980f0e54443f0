export const start = () => "start";
