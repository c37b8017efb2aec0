# Backups, web-site files, exports and imports.
uxa_test(test_transfers
  SOURCES backup_test.cpp studentexport_test.cpp previousimport_test.cpp gradeimport_test.cpp
  LIBS uxa_transfers uxa_demo uxa_platform_zip uxa_platform_dbase uxa_platform_mdb uxa_platform_db
  LABELS server)
uxa_test(test_transfer_forms
  SOURCES transferforms_test.cpp
  LIBS uxa_transfer_forms uxa_transfers uxa_platform_zip uxa_platform_dbase uxa_platform_report Qt6::Test
  LABELS server)
