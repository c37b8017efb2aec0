# Backups, web-site files, exports and imports.
#
# uxa_transfers: what they read and write (the backup files and their
# archive, the restore, the exports, the import mappings), without widgets.
uxa_library(uxa_transfers
  SOURCES backup.h backup.cpp restore.h restore.cpp studentexport.h studentexport.cpp
          previousimport.h previousimport.cpp gradeimport.h gradeimport.cpp unsetvalues.h unsetvalues.cpp
  LIBS Qt6::Core Qt6::Gui Qt6::Sql uxa_academic uxa_roster uxa_school uxa_core uxa_platform_db uxa_platform_files uxa_platform_zip
       uxa_platform_dbase uxa_platform_mdb)

uxa_library(uxa_transfer_forms
  SOURCES transferforms.h transferforms.cpp
  LIBS Qt6::Widgets uxa_transfers uxa_admin uxa_forms uxa_shell uxa_core uxa_platform_db uxa_platform_messages)
