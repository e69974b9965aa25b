// The dialogs of the TARVOK installation.
install : dialog {
  label = "TARVOK Installation";
  : boxed_column {
    label = "Zielverzeichnis";
    : edit_box { key = "zlw"; label = "Verzeichnis:"; edit_width = 40; edit_limit = 254; }
  }
  : boxed_column {
    label = "Optionen";
    : toggle { key = "addmnu"; label = "Menüeintrag TARVOK einfügen"; }
    : toggle { key = "aload"; label = "TARVOK automatisch laden (APPLOAD.DFS)"; }
  }
  ok_cancel;
}

pnfound : dialog {
  label = "Pfad nicht gefunden";
  : text { label = "Das Zielverzeichnis kann nicht angelegt werden,"; }
  : text { label = "denn sein Pfad wurde nicht gefunden."; }
  : text { label = "OK: anderes Verzeichnis eingeben, Abbrechen: Installation beenden."; }
  ok_cancel;
}

pexist : dialog {
  label = "Verzeichnis vorhanden";
  : text { label = "Das Zielverzeichnis existiert bereits."; }
  : text { label = "OK: in dieses Verzeichnis installieren, Abbrechen: zurück."; }
  ok_cancel;
}

adenied : dialog {
  label = "Zugriff verweigert";
  : text { label = "Auf das Zielverzeichnis kann nicht zugegriffen werden."; }
  : text { label = "OK: anderes Verzeichnis eingeben, Abbrechen: Installation beenden."; }
  ok_cancel;
}
