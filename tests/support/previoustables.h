#pragma once
// The tables of the previous school system as a school's folder holds them
// (dBASE layouts), for the tests and the benchmark that write such a folder.
#include <QList>

#include "platform/dbase/dbase.h"

namespace uxa::test {

// "cadfam": the families.
inline QList<uxa::dbase::Field> previousFamilyFields() {
  using uxa::dbase::FieldType;
  return {
      {"CODFAM_FAM", FieldType::Text, 6, 0},  {"NOMPAI_FAM", FieldType::Text, 40, 0},
      {"RAMPAI_FAM", FieldType::Text, 6, 0},  {"TELPAI_FAM", FieldType::Number, 10, 0},
      {"NOMMAE_FAM", FieldType::Text, 40, 0}, {"TELMAE_FAM", FieldType::Text, 12, 0},
      {"LOGRAX_FAM", FieldType::Text, 40, 0}, {"NROXXX_FAM", FieldType::Text, 6, 0},
      {"BAIRRO_FAM", FieldType::Text, 30, 0}, {"CIDADE_FAM", FieldType::Text, 30, 0},
      {"ESTXXX_FAM", FieldType::Text, 3, 0},  {"CEPXXX_FAM", FieldType::Text, 9, 0},
      {"COMPLE_FAM", FieldType::Text, 20, 0}, {"TELRES_FAM", FieldType::Text, 12, 0},
  };
}

// "parcel": the instalments of the payment booklets.
inline QList<uxa::dbase::Field> previousInstalmentFields() {
  using uxa::dbase::FieldType;
  return {
      {"CODIGO_PRC", FieldType::Text, 7, 0},    {"MESREF_PRC", FieldType::Text, 4, 0},
      {"SECULO_PRC", FieldType::Number, 2, 0},  {"TIPCAR_PRC", FieldType::Text, 2, 0},
      {"VALNOR_PRC", FieldType::Number, 10, 2}, {"VALDES_PRC", FieldType::Number, 10, 2},
      {"DTVENC_PRC", FieldType::Date, 8, 0},    {"VALPAG_PRC", FieldType::Number, 10, 2},
      {"DTPGTO_PRC", FieldType::Date, 8, 0},
  };
}

}  // namespace uxa::test
