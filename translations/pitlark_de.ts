<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Browser</name>
    <message>
        <source>No address list yet (looked for %1): Add... starts one at %2</source>
        <translation>Noch keine Adressliste (gesucht in %1): Hinzufügen... legt eine an in %2</translation>
    </message>
    <message>
        <source>Entry</source>
        <translation>Eintrag</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>HOST</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>TRACK</source>
        <translation>Strecke</translation>
    </message>
    <message>
        <source>PLAYERS</source>
        <translation>Spieler</translation>
    </message>
    <message>
        <source>RACE_TYPE</source>
        <translation>Renntyp</translation>
    </message>
    <message>
        <source>SESSION</source>
        <translation>Sitzung</translation>
    </message>
    <message>
        <source>TIME_LEFT</source>
        <translation>Restzeit</translation>
    </message>
    <message>
        <source>Query ms</source>
        <translation>Abfrage ms</translation>
    </message>
    <message>
        <source>Ping ms</source>
        <translation>Ping ms</translation>
    </message>
    <message>
        <source>%1 answered, %2 silent, %3 refused</source>
        <translation>%1 geantwortet, %2 stumm, %3 abgewiesen</translation>
    </message>
    <message>
        <source>, %1 unreachable</source>
        <translation>, %1 unerreichbar</translation>
    </message>
    <message>
        <source>, %1 bad-address</source>
        <translation>, %1 ungültige Adresse</translation>
    </message>
    <message>
        <source>, %1 error</source>
        <translation>, %1 Fehler</translation>
    </message>
    <message>
        <source>, %1 left</source>
        <translation>, %1 offen</translation>
    </message>
    <message>
        <source>the entry gives no address to query</source>
        <translation>der Eintrag nennt keine Adresse zum Abfragen</translation>
    </message>
    <message>
        <source>Find on LAN: %1</source>
        <translation>Im LAN suchen: %1</translation>
    </message>
    <message>
        <source>found %1 server on the LAN, %2 not in the list</source>
        <translation>%1 Server im LAN gefunden, %2 nicht in der Liste</translation>
    </message>
    <message>
        <source>found %1 servers on the LAN, %2 not in the list</source>
        <translation>%1 Server im LAN gefunden, %2 nicht in der Liste</translation>
    </message>
    <message>
        <source>the main window is polling its list: rows can be checked again when it ends</source>
        <translation>das Hauptfenster fragt seine Liste ab: Zeilen können wieder geprüft werden, wenn es fertig ist</translation>
    </message>
    <message>
        <source>the list cannot be edited during a polling run</source>
        <translation>die Liste kann während einer Abfragerunde nicht bearbeitet werden</translation>
    </message>
    <message>
        <source>finding servers on the LAN...</source>
        <translation>Server im LAN werden gesucht...</translation>
    </message>
    <message>
        <source>entry %1 gives no address</source>
        <translation>Eintrag %1 nennt keine Adresse</translation>
    </message>
    <message>
        <source>no entry is selected</source>
        <translation>kein Eintrag ist ausgewählt</translation>
    </message>
    <message>
        <source>Add Server</source>
        <translation>Server hinzufügen</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>Adresse:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>up</source>
        <translation>erreichbar</translation>
    </message>
    <message>
        <source>silent</source>
        <translation>stumm</translation>
    </message>
    <message>
        <source>refused</source>
        <translation>abgewiesen</translation>
    </message>
    <message>
        <source>unreachable</source>
        <translation>unerreichbar</translation>
    </message>
    <message>
        <source>bad-address</source>
        <translation>ungültige Adresse</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>text in any column</source>
        <translation>Text in beliebiger Spalte</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Aktualisieren</translation>
    </message>
    <message>
        <source>Find on &amp;LAN</source>
        <translation>Im &amp;LAN suchen</translation>
    </message>
    <message>
        <source>Ask the LAN for its servers (Ctrl+L)</source>
        <translation>Das LAN nach seinen Servern fragen (Strg+L)</translation>
    </message>
    <message>
        <source>&amp;Auto refresh</source>
        <translation>A&amp;utomatisch aktualisieren</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>Al&amp;ert when a server comes up</source>
        <translation>&amp;Melden, wenn ein Server erreichbar wird</translation>
    </message>
    <message>
        <source>&amp;Filter:</source>
        <translation>&amp;Filter:</translation>
    </message>
    <message>
        <source>e&amp;very</source>
        <translation>a&amp;lle</translation>
    </message>
    <message>
        <source>A&amp;dd...</source>
        <translation>&amp;Hinzufügen...</translation>
    </message>
    <message>
        <source>Re&amp;move</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>Check in &amp;main window	Enter</source>
        <translation>Im &amp;Hauptfenster prüfen	Enter</translation>
    </message>
    <message>
        <source>&amp;Copy	Ctrl+C</source>
        <translation>&amp;Kopieren	Ctrl+C</translation>
    </message>
    <message>
        <source>&amp;Remove	Del</source>
        <translation>&amp;Entfernen	Del</translation>
    </message>
    <message>
        <source>Remove entry %1 (%2) from %3?</source>
        <translation>Eintrag %1 (%2) aus %3 entfernen?</translation>
    </message>
    <message>
        <source>Remove the %1 selected entries from %2?</source>
        <translation>Die %1 ausgewählten Einträge aus %2 entfernen?</translation>
    </message>
    <message>
        <source>KRL Server Browser</source>
        <translation>KRL-Server-Browser</translation>
    </message>
    <message>
        <source>%1 is already entry %2. Add it again?</source>
        <translation type="vanished">%1 ist schon Eintrag %2. Noch einmal hinzufügen?</translation>
    </message>
    <message>
        <source> (removed before it: %1)</source>
        <translation> (davor entfernt: %1)</translation>
    </message>
    <message>
        <source>entry %1</source>
        <translation>Eintrag %1</translation>
    </message>
    <message>
        <source>, entry %1</source>
        <translation>, Eintrag %1</translation>
    </message>
    <message>
        <source>removed %1 from %2</source>
        <translation>%1 aus %2 entfernt</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>nichts</translation>
    </message>
    <message>
        <source>the query engine could not start: %1</source>
        <translation>die Abfrage konnte nicht starten: %1</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>Library Error</source>
        <translation>Bibliotheksfehler</translation>
    </message>
    <message>
        <source>Could not load %1: %2
PING_TIME stays empty.</source>
        <translation>%1 konnte nicht geladen werden: %2
PING_TIME bleibt leer.</translation>
    </message>
    <message>
        <source>Not in the list: %1</source>
        <translation>Nicht in der Liste: %1</translation>
    </message>
    <message>
        <source>No IP Address Entered</source>
        <translation>Keine IP-Adresse eingegeben</translation>
    </message>
    <message>
        <source>KRL Server not detected</source>
        <translation>Kein KRL-Server gefunden</translation>
    </message>
    <message>
        <source>KRL Server not detected.</source>
        <translation>Kein KRL-Server gefunden.</translation>
    </message>
    <message>
        <source>KRL server found at: %1</source>
        <translation>KRL-Server gefunden unter: %1</translation>
    </message>
    <message>
        <source>ERROR!</source>
        <translation>FEHLER!</translation>
    </message>
    <message>
        <source>There was an error opening the file: address.ini.
Looked in: %1
A new list goes in: %2</source>
        <translation>Die Datei address.ini konnte nicht geöffnet werden.
Gesucht in: %1
Eine neue Liste kommt nach: %2</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>KRL Pitlark help</source>
        <translation>KRL Pitlark Hilfe</translation>
    </message>
    <message>
        <source>Polling Canceled</source>
        <translation>Abfrage abgebrochen</translation>
    </message>
    <message>
        <source>CANCELED!</source>
        <translation>ABGEBROCHEN!</translation>
    </message>
    <message>
        <source>Number of tries exceeded
No Server Found</source>
        <translation>Anzahl der Versuche überschritten
Kein Server gefunden</translation>
    </message>
    <message>
        <source>No Server Found</source>
        <translation>Kein Server gefunden</translation>
    </message>
    <message>
        <source>Would you like to finish polling the list?</source>
        <translation>Möchten Sie die Abfrage der Liste zu Ende führen?</translation>
    </message>
    <message>
        <source>Continue?</source>
        <translation>Fortfahren?</translation>
    </message>
    <message>
        <source>Please enter a value
in the specified range</source>
        <translation>Bitte geben Sie einen Wert
im angegebenen Bereich ein</translation>
    </message>
    <message>
        <source>Range Settings Error</source>
        <translation>Fehler im Wertebereich</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 unter %2</translation>
    </message>
    <message>
        <source>KRL server found</source>
        <translation>KRL-Server gefunden</translation>
    </message>
    <message>
        <source>Looking for KRL Server at: %1</source>
        <translation>Suche KRL-Server unter: %1</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>Bitte geben Sie eine ganze Zahl ein.</translation>
    </message>
    <message>
        <source>&amp;About Pitlark2...</source>
        <translation>&amp;Info über Pitlark2...</translation>
    </message>
    <message>
        <source>About Pitlark</source>
        <translation>Über Pitlark</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="vanished">Abbrechen</translation>
    </message>
    <message>
        <source>Double-Click an address</source>
        <translation>Doppelklicken Sie eine Adresse</translation>
    </message>
    <message>
        <source>Finds KRL game servers and shows their status</source>
        <translation>Findet KRL-Spielserver und zeigt ihren Status</translation>
    </message>
    <message>
        <source>HOST</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>KRL Pitlark</source>
        <translation>KRL Pitlark</translation>
    </message>
    <message>
        <source>KRL Pitlark Version 1.2</source>
        <translation>KRL Pitlark Version 1.2</translation>
    </message>
    <message>
        <source>KRL SERVER FOUND!</source>
        <translation>KRL-SERVER GEFUNDEN!</translation>
    </message>
    <message>
        <source>Number of times to poll servers</source>
        <translation>Anzahl der Abfragerunden</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>PING_TIME</source>
        <translation>Ping-Zeit</translation>
    </message>
    <message>
        <source>PLAYERS</source>
        <translation>Spieler</translation>
    </message>
    <message>
        <source>Ping Server</source>
        <translation type="vanished">Server prüfen</translation>
    </message>
    <message>
        <source>Poll Continously</source>
        <translation type="vanished">Ständig abfragen</translation>
    </message>
    <message>
        <source>RACE_TYPE</source>
        <translation>Renntyp</translation>
    </message>
    <message>
        <source>Range: Min 5 &lt;-&gt; Max 10</source>
        <translation>Bereich: Min 5 &lt;-&gt; Max 10</translation>
    </message>
    <message>
        <source>Range: Min 5 &lt;-&gt; Max 60</source>
        <translation>Bereich: Min 5 &lt;-&gt; Max 60</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <source>SESSION</source>
        <translation>Sitzung</translation>
    </message>
    <message>
        <source>Server Browser...	Ctrl+B</source>
        <translation type="vanished">Server-Browser...	Ctrl+B</translation>
    </message>
    <message>
        <source>Server Found!</source>
        <translation>Server gefunden!</translation>
    </message>
    <message>
        <source>Servers</source>
        <translation type="vanished">Server</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>TIME_LEFT</source>
        <translation>Restzeit</translation>
    </message>
    <message>
        <source>TRACK</source>
        <translation>Strecke</translation>
    </message>
    <message>
        <source>Timeout for KRL server query (in sec.) </source>
        <translation>Zeitlimit der KRL-Serverabfrage (in Sek.) </translation>
    </message>
    <message>
        <source>Windows sockets initialization failed.</source>
        <translation>Die Netzwerkschnittstelle konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>from the list below......</source>
        <translation>aus der Liste unten......</translation>
    </message>
    <message>
        <source>or Enter an IP Address....</source>
        <translation>oder eine IP-Adresse eingeben....</translation>
    </message>
    <message>
        <source>Poll Continuously</source>
        <translation type="vanished">Ständig abfragen</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation type="vanished">Einstellungen...</translation>
    </message>
    <message>
        <source>About Pitlark...</source>
        <translation type="vanished">Über Pitlark...</translation>
    </message>
    <message>
        <source>Help...</source>
        <translation type="vanished">Hilfe...</translation>
    </message>
    <message>
        <source>Novice</source>
        <translation>Anfänger</translation>
    </message>
    <message>
        <source>Intermediate - Short</source>
        <translation>Fortgeschritten - kurz</translation>
    </message>
    <message>
        <source>Intermediate - Long</source>
        <translation>Fortgeschritten - lang</translation>
    </message>
    <message>
        <source>Pro - Short</source>
        <translation>Profi - kurz</translation>
    </message>
    <message>
        <source>Pro - Long</source>
        <translation>Profi - lang</translation>
    </message>
    <message>
        <source>Grand Prix</source>
        <translation>Grand Prix</translation>
    </message>
    <message>
        <source>Practice</source>
        <translation>Training</translation>
    </message>
    <message>
        <source>Choosing Track</source>
        <translation>Streckenwahl</translation>
    </message>
    <message>
        <source>%1 Mins</source>
        <translation>%1 Min.</translation>
    </message>
    <message>
        <source>Not a server address</source>
        <translation>Keine Serveradresse</translation>
    </message>
    <message>
        <source>The help page could not be opened: %1 was not found beside the program or in its data folders.</source>
        <translation>Die Hilfeseite konnte nicht geöffnet werden: %1 liegt weder neben dem Programm noch in seinen Datenordnern.</translation>
    </message>
    <message>
        <source>The help page could not be opened: %1
No viewer could be started (%2 is not installed).</source>
        <translation>Die Hilfeseite konnte nicht geöffnet werden: %1
Kein Anzeigeprogramm ließ sich starten (%2 ist nicht installiert).</translation>
    </message>
    <message>
        <source>The help page could not be opened: %1
The desktop has no program to show it (%2 ended with status 3).</source>
        <translation>Die Hilfeseite konnte nicht geöffnet werden: %1
Der Desktop hat kein Programm, das sie zeigt (%2 endete mit Status 3).</translation>
    </message>
    <message>
        <source>The help page could not be opened: %1
The viewer (%2) ended with status %3.</source>
        <translation>Die Hilfeseite konnte nicht geöffnet werden: %1
Das Anzeigeprogramm (%2) endete mit Status %3.</translation>
    </message>
    <message>
        <source>&amp;About Pitlark...</source>
        <translation>Ü&amp;ber Pitlark...</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Help...	F1</source>
        <translation>&amp;Hilfe...	F1</translation>
    </message>
    <message>
        <source>&amp;Ping Server</source>
        <translation>Server &amp;prüfen</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Settings...</source>
        <translation>&amp;Einstellungen...</translation>
    </message>
    <message>
        <source>P&amp;oll Continuously</source>
        <translation>Ständig abfra&amp;gen</translation>
    </message>
    <message>
        <source>Se&amp;rvers</source>
        <translation>Se&amp;rver</translation>
    </message>
    <message>
        <source>Server &amp;Browser...	Ctrl+B</source>
        <translation>Server-&amp;Browser...	Ctrl+B</translation>
    </message>
</context>
</TS>
