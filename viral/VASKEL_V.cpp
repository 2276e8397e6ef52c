// Placeholder until the viral stages land.
