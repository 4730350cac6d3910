// Utility helpers (filled in with the foundation classes).
