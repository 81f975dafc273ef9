// What setup reads as a settings file: written by tools/web/settings_file_js from
// setup's own record (make settings-doc); a test fails when it is stale.
const SettingsFile = {
  name: 'O.CNF',
  // setup reads a file only when it begins with these bytes.
  header: [32, 60, 79, 32, 32, 68, 65, 32, 32, 77, 73, 62, 32, 67, 111, 110, 102, 105, 103, 117, 114, 97, 116, 105, 111, 110, 32, 70, 105, 108, 101, 46, 32, 32, 86, 101, 114, 32, 52, 44, 51, 32],
  // What setup writes; a shorter file leaves the rest of the settings at their
  // defaults, and setup does not read past this.
  size: 567,
};
