# Backups, web-site files, exports and imports: their forms.
uxa_library(uxa_transfer_forms
  SOURCES transferforms.h transferforms.cpp
  LIBS Qt6::Widgets uxa_forms uxa_shell uxa_core uxa_platform_db uxa_platform_messages)
