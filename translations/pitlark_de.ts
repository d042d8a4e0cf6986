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
    <message>
        <source>no network interface that is up has an IPv4 broadcast address</source>
        <translation>keine aktive Netzwerkschnittstelle hat eine IPv4-Broadcast-Adresse</translation>
    </message>
    <message>
        <source>cannot open a UDP socket: %1</source>
        <translation>kann keinen UDP-Socket öffnen: %1</translation>
    </message>
    <message>
        <source>the system refuses broadcasts on a UDP socket: %1</source>
        <translation>das System verweigert Broadcasts auf einem UDP-Socket: %1</translation>
    </message>
    <message>
        <source>cannot watch the UDP socket: %1</source>
        <translation>kann den UDP-Socket nicht überwachen: %1</translation>
    </message>
    <message>
        <source>cannot send the query to %1:%2: %3</source>
        <translation>kann die Abfrage nicht an %1:%2 senden: %3</translation>
    </message>
    <message>
        <source>not pinged: %1 is on no link of this machine</source>
        <translation>nicht angepingt: %1 liegt an keiner Verbindung dieses Rechners</translation>
    </message>
    <message>
        <source>cannot watch the ICMP socket: %1</source>
        <translation>kann den ICMP-Socket nicht überwachen: %1</translation>
    </message>
    <message>
        <source>cannot send the echo request: %1</source>
        <translation>kann die Echo-Anfrage nicht senden: %1</translation>
    </message>
    <message>
        <source>no echo reply within %1</source>
        <translation>keine Echo-Antwort innerhalb von %1</translation>
    </message>
    <message>
        <source>no route</source>
        <translation>keine Route</translation>
    </message>
    <message>
        <source>administratively prohibited</source>
        <translation>administrativ untersagt</translation>
    </message>
    <message>
        <source>address unreachable</source>
        <translation>Adresse unerreichbar</translation>
    </message>
    <message>
        <source>port unreachable</source>
        <translation>Port unerreichbar</translation>
    </message>
    <message>
        <source>destination unreachable</source>
        <translation>Ziel unerreichbar</translation>
    </message>
    <message>
        <source>network unreachable</source>
        <translation>Netz unerreichbar</translation>
    </message>
    <message>
        <source>host unreachable</source>
        <translation>Host unerreichbar</translation>
    </message>
    <message>
        <source>protocol unreachable</source>
        <translation>Protokoll unerreichbar</translation>
    </message>
    <message>
        <source>fragmentation needed</source>
        <translation>Fragmentierung nötig</translation>
    </message>
    <message>
        <source>time exceeded</source>
        <translation>Zeit überschritten</translation>
    </message>
    <message>
        <source>parameter problem</source>
        <translation>Parameterproblem</translation>
    </message>
    <message>
        <source>packet too big</source>
        <translation>Paket zu groß</translation>
    </message>
    <message>
        <source>ICMP type %1 code %2</source>
        <translation>ICMP-Typ %1 Code %2</translation>
    </message>
    <message>
        <source>%1 from %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>cannot list the network interfaces: %1</source>
        <translation>kann die Netzwerkschnittstellen nicht auflisten: %1</translation>
    </message>
    <message>
        <source>cannot make an event loop</source>
        <translation>kann keine Ereignisschleife anlegen</translation>
    </message>
    <message>
        <source>the port refused the query</source>
        <translation>der Port hat die Abfrage abgewiesen</translation>
    </message>
    <message>
        <source>socket</source>
        <translation>Socket</translation>
    </message>
    <message>
        <source>receive</source>
        <translation>Empfangen</translation>
    </message>
    <message>
        <source>an ICMP %1</source>
        <translation>ICMP: %1</translation>
    </message>
    <message>
        <source>an ICMP %1, not the server&apos;s address</source>
        <translation>ICMP: %1, nicht von der Adresse des Servers</translation>
    </message>
    <message>
        <source>send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>no reply within %1</source>
        <translation>keine Antwort innerhalb von %1</translation>
    </message>
    <message>
        <source>no ICMP socket: datagram (%1; see net.ipv4.ping_group_range), raw (%2; needs CAP_NET_RAW)</source>
        <translation>kein ICMP-Socket: Datagramm (%1; siehe net.ipv4.ping_group_range), roh (%2; braucht CAP_NET_RAW)</translation>
    </message>
    <message>
        <source>the reply is %1 bytes long; at most %2 are read</source>
        <translation>die Antwort ist %1 Bytes lang; gelesen werden höchstens %2</translation>
    </message>
    <message>
        <source>the reply was an empty datagram</source>
        <translation>die Antwort war ein leeres Datagramm</translation>
    </message>
    <message>
        <source>the reply &quot;NULL&quot; stands for no reply</source>
        <translation>die Antwort &quot;NULL&quot; steht für keine Antwort</translation>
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
    <message>
        <source>%1 ends in &quot;:&quot; without a port</source>
        <translation>%1 endet auf &quot;:&quot; ohne Port</translation>
    </message>
    <message>
        <source>%1 has no closing &quot;]&quot;</source>
        <translation>%1 hat kein schließendes &quot;]&quot;</translation>
    </message>
    <message>
        <source>%1: only &quot;:PORT&quot; may follow &quot;]&quot;</source>
        <translation>%1: nach &quot;]&quot; darf nur &quot;:PORT&quot; folgen</translation>
    </message>
    <message>
        <source>%1 is not an IPv6 address</source>
        <translation>%1 ist keine IPv6-Adresse</translation>
    </message>
    <message>
        <source>%1: an IPv6 address goes in brackets, as in [::1]:6971</source>
        <translation>%1: eine IPv6-Adresse steht in eckigen Klammern, wie in [::1]:6971</translation>
    </message>
    <message>
        <source>an address is empty</source>
        <translation>eine Adresse ist leer</translation>
    </message>
    <message>
        <source>%1 is not a dotted IPv4 address</source>
        <translation>%1 ist keine IPv4-Adresse in Punktschreibweise</translation>
    </message>
    <message>
        <source>%1 is neither an IPv4 address nor a host name</source>
        <translation>%1 ist weder eine IPv4-Adresse noch ein Hostname</translation>
    </message>
    <message>
        <source>%1 in %2 is not a port from 1 to 65535</source>
        <translation>%1 in %2 ist kein Port von 1 bis 65535</translation>
    </message>
    <message>
        <source>cannot start the lookup of %1</source>
        <translation>kann die Namensauflösung von %1 nicht starten</translation>
    </message>
    <message>
        <source>the lookup of %1 took longer than %2</source>
        <translation>die Namensauflösung von %1 dauerte länger als %2</translation>
    </message>
    <message>
        <source>cannot resolve %1: %2</source>
        <translation>kann %1 nicht auflösen: %2</translation>
    </message>
    <message>
        <source>holds a character beyond Latin-1, which the window cannot show</source>
        <translation>enthält ein Zeichen außerhalb von Latin-1, das das Fenster nicht zeigen kann</translation>
    </message>
    <message>
        <source>is not UTF-8 text</source>
        <translation>ist kein UTF-8-Text</translation>
    </message>
    <message>
        <source>the broadcast address, not a server</source>
        <translation>die Broadcast-Adresse, kein Server</translation>
    </message>
    <message>
        <source>no host&apos;s address</source>
        <translation>keine Adresse eines Hosts</translation>
    </message>
    <message>
        <source>%1 is an IPv6 address; the window queries IPv4 servers only</source>
        <translation>%1 ist eine IPv6-Adresse; das Fenster fragt nur IPv4-Server ab</translation>
    </message>
    <message>
        <source>%1 is %2</source>
        <translation>%1 ist %2</translation>
    </message>
    <message>
        <source>%1 resolves to %2, %3</source>
        <translation>%1 wird zu %2 aufgelöst, %3</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>kann %1 nicht öffnen: %2</translation>
    </message>
    <message>
        <source>%1 is larger than 1 MiB: not an address list</source>
        <translation>%1 ist größer als 1 MiB: keine Adressliste</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>kann %1 nicht lesen: %2</translation>
    </message>
    <message>
        <source>it would switch the file&apos;s layout (&quot;index&quot; would move into or out of the first 4096 bytes)</source>
        <translation>es würde das Layout der Datei umschalten (&quot;index&quot; käme in die ersten 4096 Bytes oder aus ihnen heraus)</translation>
    </message>
    <message>
        <source>the window would read it as entry %1 too, finding &quot;entry%1&quot; inside its key; add entry %1 first</source>
        <translation>das Fenster würde ihn auch als Eintrag %1 lesen, weil es &quot;entry%1&quot; in seinem Schlüssel findet; fügen Sie zuerst Eintrag %1 hinzu</translation>
    </message>
    <message>
        <source>it would change what the window reads as entry %1</source>
        <translation>es würde ändern, was das Fenster als Eintrag %1 liest</translation>
    </message>
    <message>
        <source>the address is empty</source>
        <translation>die Adresse ist leer</translation>
    </message>
    <message>
        <source>the address %1 is %2 characters long; the window holds %3</source>
        <translation>die Adresse %1 ist %2 Zeichen lang; das Fenster fasst %3</translation>
    </message>
    <message>
        <source>the address must start with a digit, or the window does not list it</source>
        <translation>die Adresse muss mit einer Ziffer beginnen, sonst listet das Fenster sie nicht</translation>
    </message>
    <message>
        <source>the address may hold no blank, line break or &quot;=&quot;</source>
        <translation>die Adresse darf kein Leerzeichen, keinen Zeilenumbruch und kein &quot;=&quot; enthalten</translation>
    </message>
    <message>
        <source>the description holds a line break</source>
        <translation>die Beschreibung enthält einen Zeilenumbruch</translation>
    </message>
    <message>
        <source>the description holds a zero byte</source>
        <translation>die Beschreibung enthält ein Null-Byte</translation>
    </message>
    <message>
        <source>the description is %1 characters long; entry %2 has room for %3 (the window holds %4 with &quot;%2=&quot; in front)</source>
        <translation>die Beschreibung ist %1 Zeichen lang; Eintrag %2 hat Platz für %3 (das Fenster fasst %4 mit &quot;%2=&quot; davor)</translation>
    </message>
    <message>
        <source>there is no entry %1; entries go from 0 to 19</source>
        <translation>es gibt keinen Eintrag %1; Einträge gehen von 0 bis 19</translation>
    </message>
    <message>
        <source>the list is full: the keys entry0 to entry19 are all in the file</source>
        <translation>die Liste ist voll: die Schlüssel entry0 bis entry19 stehen alle in der Datei</translation>
    </message>
    <message>
        <source>entry %1 is taken: the window finds its key at line %2</source>
        <translation>Eintrag %1 ist belegt: das Fenster findet seinen Schlüssel in Zeile %2</translation>
    </message>
    <message>
        <source>the text &quot;index&quot; would switch every entry of the file to the long layout</source>
        <translation>der Text &quot;index&quot; würde jeden Eintrag der Datei auf das lange Layout umschalten</translation>
    </message>
    <message>
        <source>the text &quot;entry&quot; followed by a digit would be taken for a key</source>
        <translation>der Text &quot;entry&quot; mit einer Ziffer dahinter würde für einen Schlüssel gehalten</translation>
    </message>
    <message>
        <source>the entry&apos;s line would end past the first %1 bytes, where the window stops reading</source>
        <translation>die Zeile des Eintrags würde hinter den ersten %1 Bytes enden, wo das Fenster zu lesen aufhört</translation>
    </message>
    <message>
        <source>cannot add entry %1: %2</source>
        <translation>kann Eintrag %1 nicht hinzufügen: %2</translation>
    </message>
    <message>
        <source>cannot add entry %1: the window would not read it back as given</source>
        <translation>kann Eintrag %1 nicht hinzufügen: das Fenster würde ihn nicht so zurücklesen, wie er angegeben ist</translation>
    </message>
    <message>
        <source>there is no entry %1: its key lies beyond the first 4096 bytes, where the window stops reading</source>
        <translation>es gibt keinen Eintrag %1: sein Schlüssel liegt hinter den ersten 4096 Bytes, wo das Fenster zu lesen aufhört</translation>
    </message>
    <message>
        <source>there is no entry %1 in the file</source>
        <translation>es gibt keinen Eintrag %1 in der Datei</translation>
    </message>
    <message>
        <source>the file has no key entry%1 of its own: the window reads it from the longer key at line %2</source>
        <translation>die Datei hat keinen eigenen Schlüssel entry%1: das Fenster liest ihn aus dem längeren Schlüssel in Zeile %2</translation>
    </message>
    <message>
        <source>cannot remove entry %1: %2</source>
        <translation>kann Eintrag %1 nicht entfernen: %2</translation>
    </message>
    <message>
        <source>cannot remove entry %1: another key entry%1 further on would take its place</source>
        <translation>kann Eintrag %1 nicht entfernen: ein weiterer Schlüssel entry%1 weiter hinten würde an seine Stelle treten</translation>
    </message>
    <message>
        <source>%1; %2 is unchanged</source>
        <translation>%1; %2 bleibt unverändert</translation>
    </message>
    <message>
        <source>cannot make the folder %1: %2</source>
        <translation>kann den Ordner %1 nicht anlegen: %2</translation>
    </message>
    <message>
        <source>the description %1</source>
        <translation>die Beschreibung %1</translation>
    </message>
    <message>
        <source>%1 does not exist; nothing changed</source>
        <translation>%1 existiert nicht; nichts geändert</translation>
    </message>
    <message>
        <source>entry %1 changed since it was read (now %2); nothing removed</source>
        <translation>Eintrag %1 hat sich seit dem Lesen geändert (jetzt %2); nichts entfernt</translation>
    </message>
    <message>
        <source>not in the list</source>
        <translation>nicht in der Liste</translation>
    </message>
    <message>
        <source>created %1 with entry %2 at line %3</source>
        <translation>%1 mit Eintrag %2 in Zeile %3 angelegt</translation>
    </message>
    <message>
        <source>added entry %1 at line %2 of %3</source>
        <translation>Eintrag %1 in Zeile %2 von %3 hinzugefügt</translation>
    </message>
    <message>
        <source>removed entry %1 (line %2) from %3</source>
        <translation>Eintrag %1 (Zeile %2) aus %3 entfernt</translation>
    </message>
    <message>
        <source>the entry gives no address: its description holds no &quot;=&quot;</source>
        <translation>der Eintrag nennt keine Adresse: seine Beschreibung enthält kein &quot;=&quot;</translation>
    </message>
    <message>
        <source>the entry&apos;s address %1 is not an address the window can query: %2</source>
        <translation>die Adresse %1 des Eintrags ist keine Adresse, die das Fenster abfragen kann: %2</translation>
    </message>
    <message>
        <source>the entry&apos;s host name %1 was not looked up</source>
        <translation>der Hostname %1 des Eintrags wurde nicht aufgelöst</translation>
    </message>
    <message>
        <source>cannot follow %1: %2; nothing changed</source>
        <translation>kann %1 nicht folgen: %2; nichts geändert</translation>
    </message>
    <message>
        <source>cannot keep the owner of %1 (user %2, group %3): %4; nothing changed</source>
        <translation>kann den Besitzer von %1 nicht beibehalten (Benutzer %2, Gruppe %3): %4; nichts geändert</translation>
    </message>
    <message>
        <source>cannot keep the permissions of %1: %2; nothing changed</source>
        <translation>kann die Zugriffsrechte von %1 nicht beibehalten: %2; nichts geändert</translation>
    </message>
    <message>
        <source>cannot replace %1: %2; nothing changed</source>
        <translation>kann %1 nicht ersetzen: %2; nichts geändert</translation>
    </message>
    <message>
        <source>cannot write the file beside %1: %2; nothing changed</source>
        <translation>kann die Datei neben %1 nicht schreiben: %2; nichts geändert</translation>
    </message>
    <message>
        <source>%1 is being edited by another program; nothing changed</source>
        <translation>%1 wird gerade von einem anderen Programm bearbeitet; nichts geändert</translation>
    </message>
    <message>
        <source>cannot lock the folder of %1: %2; nothing changed</source>
        <translation>kann den Ordner von %1 nicht sperren: %2; nichts geändert</translation>
    </message>
    <message>
        <source>cannot look at %1: %2; nothing changed</source>
        <translation>kann %1 nicht prüfen: %2; nichts geändert</translation>
    </message>
    <message>
        <source>%1 is not a regular file; nothing changed</source>
        <translation>%1 ist keine reguläre Datei; nichts geändert</translation>
    </message>
    <message>
        <source>%1 has %2 hard links, which replacing it would part; nothing changed</source>
        <translation>%1 hat %2 harte Links, die ein Ersetzen trennen würde; nichts geändert</translation>
    </message>
    <message>
        <source>%1; nothing changed</source>
        <translation>%1; nichts geändert</translation>
    </message>
    <message>
        <source>no memory for its entry table</source>
        <translation>kein Speicher für ihre Einsprungtabelle</translation>
    </message>
    <message>
        <source>no socket library for this system</source>
        <translation>keine Socket-Bibliothek für dieses System</translation>
    </message>
    <message>
        <source>its start-up failed with error %1</source>
        <translation>ihr Start schlug mit Fehler %1 fehl</translation>
    </message>
    <message>
        <source>not found beside the program or in its library folders</source>
        <translation>weder neben dem Programm noch in seinen Bibliotheksordnern gefunden</translation>
    </message>
    <message>
        <source>the loader gave no reason</source>
        <translation>der Lader nannte keinen Grund</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Send timeout</source>
        <translation>Zeitüberschreitung beim Senden</translation>
    </message>
    <message>
        <source>SendDatagram</source>
        <translation>SendDatagram</translation>
    </message>
    <message>
        <source>ReceiveDatagram</source>
        <translation>ReceiveDatagram</translation>
    </message>
    <message>
        <source>%1 error #%2</source>
        <translation>%1: Fehler #%2</translation>
    </message>
    <message>
        <source>no error</source>
        <translation>kein Fehler</translation>
    </message>
    <message>
        <source>a generic error</source>
        <translation>ein allgemeiner Fehler</translation>
    </message>
    <message>
        <source>a write to an archive opened for loading</source>
        <translation>ein Schreibversuch in ein zum Laden geöffnetes Archiv</translation>
    </message>
    <message>
        <source>an attempt to read past the end</source>
        <translation>ein Leseversuch über das Ende hinaus</translation>
    </message>
    <message>
        <source>a read from an archive opened for storing</source>
        <translation>ein Leseversuch aus einem zum Speichern geöffneten Archiv</translation>
    </message>
    <message>
        <source>an invalid index</source>
        <translation>ein ungültiger Index</translation>
    </message>
    <message>
        <source>an unexpected object</source>
        <translation>ein unerwartetes Objekt</translation>
    </message>
    <message>
        <source>an unexpected schema</source>
        <translation>ein unerwartetes Schema</translation>
    </message>
    <message>
        <source>An archive error occurred on %1: %2.</source>
        <translation>Archivfehler bei %1: %2.</translation>
    </message>
    <message>
        <source>A file error occurred on %1: %2.</source>
        <translation>Dateifehler bei %1: %2.</translation>
    </message>
</context>
</TS>
