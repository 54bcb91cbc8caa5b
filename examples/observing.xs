// Key-value observing with NSKeyValueObserverZRV: watch properties of a
// platform object (here a sound, by its Handle) and hear each change as the
// event observedValueForKeyPathChanged.

Function Changed(observer As NSKeyValueObserverZRV, keyPath As String, target As Variant, change As Dictionary, context As Variant, changeRef As Integer) As Boolean
  Var line As String = "changed:  " + keyPath
  If change.HasKey(NSKeyValueObserverZRV.NSKeyValueChangeOldKey) Then
    line = line + " from " + Str(change.Value(NSKeyValueObserverZRV.NSKeyValueChangeOldKey))
  End If
  line = line + " to " + Str(change.Value(NSKeyValueObserverZRV.NSKeyValueChangeNewKey))
  If keyPath = "loops" Then line = line + " (" + context.StringValue + ")"
  Print line
  Return False
End Function

Var sound As New NSSoundZRV(SpecialFolder.Resources.Child("sounds").Child("chime.wav"), False)
Var observer As New NSKeyValueObserverZRV(sound.Handle)
AddHandler observer.observedValueForKeyPathChanged, AddressOf Changed

// The default options (new and initial) report the current value at once.
observer.addObserver("volume")
sound.volume = 0.5

// New and old values, and a context that comes back with every change.
observer.addObserver("loops", NSKeyValueObserverZRV.kOptionNew + NSKeyValueObserverZRV.kOptionOld, "loop setting")
sound.loops = True

// Removing one observation leaves the other.
observer.removeObserver("volume")
sound.volume = 0.25
sound.loops = False

// An empty key path is refused.
Try
  observer.addObserver("")
Catch e As NilObjectException
  Print "refused:  " + e.Message
End Try

// A subclass implements the event itself.
Class NameWatcher Inherits NSKeyValueObserverZRV
  Event observedValueForKeyPathChanged(keyPath As String, target As Variant, change As Dictionary, context As Variant, changeRef As Integer) As Boolean
    Print "watcher:  " + keyPath + " is " + Str(change.Value(NSKeyValueObserverZRV.NSKeyValueChangeNewKey))
  End Event
End Class
Var watcher As New NameWatcher(sound.Handle)
watcher.addObserver("playbackDeviceIdentifier", NSKeyValueObserverZRV.kOptionNew)
sound.playbackDeviceIdentifier = "default"

// Once an observer is gone, changes reach it no more.
observer = Nil
watcher = Nil
sound.loops = True
sound.playbackDeviceIdentifier = "other"
Print "volume:   " + Str(sound.volume) + ", loops " + Str(sound.loops)
