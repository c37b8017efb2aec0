# Backups, web-site files, exports and imports.
