# Backups, web-site files, exports and imports.
uxa_test(test_transfers
  SOURCES backup_test.cpp
  LIBS uxa_transfers uxa_demo uxa_platform_zip uxa_platform_db
  LABELS server)
