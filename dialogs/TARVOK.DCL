// The import options of TARVOK.
tarvok : dialog {
  label = "TARVOK Ver. 1.53 - HPGL-Import";
  : boxed_row {
    label = "Einfügepunkt";
    : edit_box { key = "x1_pt"; label = "X:"; edit_width = 10; }
    : edit_box { key = "y1_pt"; label = "Y:"; edit_width = 10; }
    : button { key = "pick_1"; label = "Wählen <"; }
  }
  : row {
    : boxed_radio_row {
      label = "Darstellung";
      : radio_button { key = "standard"; label = "Standard"; }
      : radio_button { key = "fhm"; label = "Freihand"; }
    }
    : column {
      : toggle { key = "ptreu"; label = "Plottertreuer Maßstab"; }
      : toggle { key = "ptdar"; label = "Plottertreue Darstellung"; }
    }
  }
  : boxed_column {
    label = "Freihand";
    : edit_box { key = "sproz"; label = "Abweichung in %:"; edit_width = 5; }
    : slider { key = "slider"; min_value = 0; max_value = 100; }
    : edit_box { key = "mllen"; label = "Mindestlänge der Linien:"; edit_width = 5; }
  }
  ok_cancel;
}
